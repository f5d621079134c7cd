// Reads the readable description text: "Begin Form <name>", the form's settings as
// "Key = Value" lines, each control between "Begin <kind> <name>" and "End", then "End".
// Blank lines and lines that begin with # are skipped.
#include "FormText.h"

#include <sstream>
#include <vector>

#include "runtime/Utf8.h"

namespace form_packer {
namespace {

// Turns description text into a FormDescription in one forward pass, with no backtracking. Parse
// reads the form's statements and hands each control block to ParseControl; both draw on the same
// line stream and line counter, so a nested block uses up its own End before the form's loop goes
// on. Values stay strings until the matching key picks a converter, and a mismatch ends in Fail,
// which throws with the current line number. Trim gives an empty string for a blank line, which
// the line reader relies on.
std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

class Parser {
  public:
    // The text is copied into the stream, but the files are only referenced: they must outlive the
    // parser, and also the description it returns.
    Parser(const std::string& text, const NamedFiles& files) : lines_(text), files_(files) {}

    runtime::FormDescription Parse() {
        runtime::FormDescription form;
        std::vector<std::string> words = Words(NextStatement());
        if (words.size() != 3 || words[0] != "Begin" || words[1] != "Form") Fail("Begin Form");
        form.name = Wide(words[2]);
        for (std::string statement = NextStatement(); statement != "End";
             statement = NextStatement()) {
            words = Words(statement);
            // Tested before the split at the equals sign, since a block opening has none. "Begin
            // Timer" without a name has two words, falls through to Setting and fails there.
            // Controls keep the order of the text.
            if (words.size() == 3 && words[0] == "Begin") {
                form.controls.push_back(ParseControl(words[1], words[2]));
                continue;
            }
            // A key given twice overwrites the earlier value, and a key left out keeps what the
            // description started with.
            const auto [key, value] = Setting(statement);
            if (key == "Caption") {
                form.caption = String(value);
            } else if (key == "Icon") {
                form.icon = File(value);
            } else if (key == "ClientWidth") {
                form.clientWidth = Number(value);
            } else if (key == "ClientHeight") {
                form.clientHeight = Number(value);
            } else if (key == "BackColor") {
                form.backColor = Color(value);
            } else if (key == "ForeColor") {
                form.foreColor = Color(value);
            } else if (key == "WindowState") {
                // Accepted only with this one value and stored nowhere.
                if (value != "Normal") Fail("WindowState = Normal");
            } else {
                Fail("a setting of the form");
            }
        }
        // Here the end of the text is the wanted result, so this calls NextLineOrEnd;
        // NextStatement would fail on it. Comments and blank lines may still follow.
        if (!Trim(NextLineOrEnd()).empty()) Fail("nothing after the form's End");
        return form;
    }

  private:
    // Called once the Begin line has been read, and returns after reading the control's End. The
    // kind is settled first because the later tests depend on it.
    runtime::ControlDescription ParseControl(const std::string& kind, const std::string& name) {
        runtime::ControlDescription control;
        if (kind == "Timer") {
            control.kind = runtime::ControlKind::Timer;
        } else if (kind == "Image") {
            control.kind = runtime::ControlKind::Image;
        } else if (kind == "Label") {
            control.kind = runtime::ControlKind::Label;
        } else {
            Fail("Timer, Image or Label");
        }
        control.name = Wide(name);
        for (std::string statement = NextStatement(); statement != "End";
             statement = NextStatement()) {
            const auto [key, value] = Setting(statement);
            if (key == "Left") {
                control.bounds.left = Number(value);
            } else if (key == "Top") {
                control.bounds.top = Number(value);
            } else if (key == "Width") {
                control.bounds.width = Number(value);
            } else if (key == "Height") {
                // From here on a key counts only for its own kind: Interval inside a Label matches
                // no branch and is reported as no setting of a Label.
                control.bounds.height = Number(value);
            } else if (key == "Interval" && control.kind == runtime::ControlKind::Timer) {
                control.interval = Number(value);
            } else if (key == "Enabled" && control.kind == runtime::ControlKind::Timer) {
                control.enabled = Boolean(value);
            } else if (key == "Picture" && control.kind == runtime::ControlKind::Image) {
                control.picture = File(value);
            } else if (key == "Caption" && control.kind == runtime::ControlKind::Label) {
                control.caption = String(value);
            } else {
                Fail("a setting of " + kind);
            }
        }
        return control;
    }

    // An empty result can only mean the end of the text, because blank lines never get out of the
    // loop. Skipped lines are counted too, so reported numbers match the file.
    std::string NextLineOrEnd() {
        std::string line;
        while (std::getline(lines_, line)) {
            ++lineNumber_;
            const std::string trimmed = Trim(line);
            if (!trimmed.empty() && trimmed[0] != '#') return trimmed;
        }
        return "";
    }

    // For places where the text may not stop yet: running out before the closing End is an error.
    std::string NextStatement() {
        std::string statement = NextLineOrEnd();
        if (statement.empty()) Fail("End");
        return statement;
    }

    static std::vector<std::string> Words(const std::string& statement) {
        std::istringstream stream(statement);
        std::vector<std::string> words;
        for (std::string word; stream >> word;) words.push_back(word);
        return words;
    }

    // Splits at the first equals sign, so a value may hold more of them: Caption = "a = b" gives
    // the key Caption and the value "a = b", quotes included.
    std::pair<std::string, std::string> Setting(const std::string& statement) {
        const auto equals = statement.find('=');
        if (equals == std::string::npos) Fail("Key = Value");
        return {Trim(statement.substr(0, equals)), Trim(statement.substr(equals + 1))};
    }

    // std::stoi stops quietly at the first character it cannot use: for "12px" it gives 12 with
    // used at 2, and the comparison with the size of 4 refuses it. Empty, non-numeric and
    // out-of-range values throw and are reported the same way.
    int Number(const std::string& value) {
        std::size_t used = 0;
        int number = 0;
        try {
            number = std::stoi(value, &used);
        } catch (const std::exception&) {
            Fail("a whole number");
        }
        if (used != value.size() || number < 0) Fail("a whole number");
        return number;
    }

    bool Boolean(const std::string& value) {
        if (value == "True") return true;
        if (value == "False") return false;
        Fail("True or False");
    }

    runtime::SystemColor Color(const std::string& value) {
        static const std::map<std::string, runtime::SystemColor> colors = {
            {"SystemColor.Window", runtime::SystemColor::Window},
            {"SystemColor.WindowText", runtime::SystemColor::WindowText},
            {"SystemColor.HighlightText", runtime::SystemColor::HighlightText},
            {"SystemColor.ButtonFace", runtime::SystemColor::ButtonFace},
        };
        const auto found = colors.find(value);
        if (found == colors.end()) Fail("a system colour");
        return found->second;
    }

    // The size test keeps a lone quote mark from passing as both the opening and the closing one.
    // There are no escapes: quotes further in are kept as they are.
    std::string Quoted(const std::string& value) {
        if (value.size() < 2 || value.front() != '"' || value.back() != '"') Fail("a quoted text");
        return value.substr(1, value.size() - 2);
    }

    std::wstring String(const std::string& value) { return Wide(Quoted(value)); }

    // Returns a view into the map's own string, not a copy. The quoted name must equal the map's
    // key exactly.
    std::string_view File(const std::string& value) {
        const auto found = files_.find(Quoted(value));
        if (found == files_.end()) Fail("a file stored with the description");
        return found->second;
    }

    // Names and quoted texts both pass through here, so malformed UTF-8 in either stops with its
    // line number.
    std::wstring Wide(const std::string& utf8) {
        const auto codePoints = runtime::DecodeUtf8(utf8);
        if (!codePoints) Fail("UTF-8 text");
        std::wstring wide;
        for (char32_t c : *codePoints) runtime::AppendCodePoint(wide, c);
        return wide;
    }

    // The noreturn mark lets Boolean end without a return value and lets callers use a checked
    // result straight after the call. The line named is the last one read.
    [[noreturn]] void Fail(const std::string& expected) {
        throw FormTextError("stored description, line " + std::to_string(lineNumber_) +
                            ": expected " + expected);
    }

    std::istringstream lines_;
    const NamedFiles& files_;
    int lineNumber_ = 0;
};

}  // namespace

runtime::FormDescription ParseFormText(const std::string& text, const NamedFiles& files) {
    return Parser(text, files).Parse();
}

}  // namespace form_packer
