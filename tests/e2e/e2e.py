#!/usr/bin/env python3
"""End-to-end tests of the real StartZelmor.exe under Wine and Xvfb.

Each case of the table says what the disc holds, what the user does and what must come out: the
stand-in reader's recorded command line and show state, the boxes with their title, text,
buttons and icon, StartZelmor's exit code, and that StartZelmor has ended while the reader still
runs. CTest runs one case per test:

    e2e.py PATHS template        makes the template prefix (a CTest fixture, once per run)
    e2e.py PATHS case NAME       runs one case in a session of its own
    e2e.py PATHS cleanup         removes the template prefix
    e2e.py list                  prints the names of the cases

PATHS: --startzelmor EXE --reader EXE --box-probe EXE --title-picture BMP --window-icon ICO
       --work FOLDER
"""

import argparse
import json
import os
import select
import shutil
import subprocess
import sys
import time
from dataclasses import dataclass
from pathlib import Path

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
import harness  # noqa: E402
import images  # noqa: E402

# Bounds of every wait, in seconds unless named otherwise. Generous: under `ctest -j` a dozen
# Wine prefixes start at once.
BOX_TIMEOUT_MS = 30000        # for a window or box to appear
RUN_TIMEOUT = 60              # for StartZelmor to end once the user has done his part
RECORD_TIMEOUT = 20           # for the reader's record to appear
NO_READER_GRACE = 3           # how long a reader that must not come is given to show up
READER_LIFETIME_MS = 20000    # the stand-in reader ends by itself after this
PROBE_SLACK = 20              # beyond its own timeout, for the probe's Wine process

TIMER_INTERVAL = 2.0          # the start window's timer, in seconds
START_WINDOW_TITLE = "Velgrana"
START_WINDOW_CLASS = "Form1"
CLIENT_SIZE = (543, 468)
PICTURE_AT = (24, 16)
PICTURE_SIZE = (492, 421)
GROUND = (255, 255, 255)      # COLOR_WINDOW in Wine's standard colour scheme
BOX_TITLE = "StartZelmor"
READER_TITLE = "AcroRd32 (Platzhalter)"
SW_SHOWMAXIMIZED = 3
# The error mode of a freshly started process (measured under Wine). The program's own,
# SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX (0x8001), must not reach the reader. Wine 8
# hands no error mode down and ignores CREATE_DEFAULT_ERROR_MODE, so only on Windows does this
# check see the flag missing.
DEFAULT_ERROR_MODE = 0


class Failure(Exception):
    """The program did not do what the case says."""


# ---------------------------------------------------------------------------------------------
# The table of cases


@dataclass(frozen=True)
class Disc:
    """What the disc holds. The program lies at the root unless `program_on_disc` is false;
    then it is started from the build folder (drive Z:)."""
    start_file: bytes = b"Texte\\Inhalt.pdf\r\n"
    start_file_attributes: tuple = ()        # attrib switches, e.g. ("+h",)
    start_file_is_folder: bool = False
    start_file_present: bool = True
    start_file_link: str = None              # CDStart.ini as a symbolic link to this Unix path
    reader: bool = True
    reader_is_program: bool = True           # false: Reader\AcroRd32.exe holds text
    program_on_disc: bool = True


@dataclass(frozen=True)
class Box:
    """A box that must appear. Its title is always "StartZelmor" and it has one button, OK."""
    text: str                                # the whole text
    icon: bool = False                       # whether its icon static holds an icon
    owner: str = None                        # the owner's title, when it matters


NOTHING = "does nothing"
PRESS_OK = "presses OK on each box"
CLOSE_EARLY = "closes the start window before the first tick"
CLOSE_DURING_BOX = "closes the start window while its box is shown"
END_DURING_BOX = "closes all of the program's windows while its box is shown, as taskkill does"
EJECT_EARLY = "takes the disc out before the first tick, then presses OK"

NO_START_FILE_BOX = Box(text="Kein Ini-File gefunden", icon=False, owner=START_WINDOW_TITLE)


def error_report_reading(text):
    """The error report with its whole text; where Windows' words follow ours, they are Wine's
    German ones."""
    return Box(text=text, icon=True)


MISSING_READER_REPORT = error_report_reading(
    "Laufzeitfehler: Die Datei D:\\Reader\\AcroRd32.exe wurde nicht gefunden; das Programm "
    "kann nicht gestartet werden.\n\nDatei nicht gefunden. (Code 2)")


def reader_line(argument):
    return "D:\\Reader\\AcroRd32.exe D:\\" + argument


@dataclass(frozen=True)
class Case:
    name: str
    disc: Disc
    reader: str                              # the reader's command line; None: no reader
    start_in: str = ""                       # the folder below the root to start from
    user: str = NOTHING
    boxes: tuple = ()                        # the boxes, in order
    exit_code: int = 0
    window_check: bool = False


CASES = [
    Case("AtRoot", Disc(), reader_line("Texte\\Inhalt.pdf")),
    Case("FromSubfolder", Disc(), reader_line("Texte\\Inhalt.pdf"), start_in="Texte\\Band 2"),
    Case("ProgramOffTheDisc", Disc(program_on_disc=False), reader_line("Texte\\Inhalt.pdf"),
         start_in="Texte"),
    Case("SeveralLines",
         Disc(start_file=b"Texte\\Inhalt.pdf\r\nTexte\\Anhang.pdf\r\n[Start]\r\nx=1\r\n"),
         reader_line("Texte\\Inhalt.pdf")),
    Case("LineFeedOnly", Disc(start_file=b"Texte\\Inhalt.pdf\nTexte\\Anhang.pdf\n"),
         reader_line("Texte\\Inhalt.pdf")),
    Case("NoLineEnd", Disc(start_file=b"Texte\\Inhalt.pdf"), reader_line("Texte\\Inhalt.pdf")),
    Case("Utf8Umlauts", Disc(start_file="Texte\\Übersicht.pdf\r\n".encode("utf-8")),
         reader_line("Texte\\Übersicht.pdf")),
    Case("Utf8WithByteOrderMark",
         Disc(start_file="\ufeffTexte\\Größe und Maße.pdf\r\n".encode("utf-8")),
         reader_line("Texte\\Größe und Maße.pdf")),
    Case("Utf16WithByteOrderMark",
         Disc(start_file="\ufeffTexte\\Übersicht.pdf\r\nTexte\\x.pdf\r\n".encode("utf-16-le")),
         reader_line("Texte\\Übersicht.pdf")),
    Case("AnsiUmlauts", Disc(start_file="Texte\\Übersicht.pdf\r\n".encode("cp1252")),
         reader_line("Texte\\Übersicht.pdf")),
    Case("BlanksKept", Disc(start_file=b"  Texte\\Teil 1.pdf  \r\n"),
         reader_line("  Texte\\Teil 1.pdf  ")),
    Case("LeadingBackslashKept", Disc(start_file=b"\\Texte\\Inhalt.pdf\r\n"),
         reader_line("\\Texte\\Inhalt.pdf")),
    Case("EmptyFirstLine", Disc(start_file=b"\r\nTexte\\Inhalt.pdf\r\n"), reader_line("")),
    Case("ReadOnlyStartFile", Disc(start_file_attributes=("+r",)),
         reader_line("Texte\\Inhalt.pdf")),
    Case("NoStartFile", Disc(start_file_present=False), reader_line(""), user=PRESS_OK,
         boxes=(NO_START_FILE_BOX,)),
    Case("HiddenStartFile", Disc(start_file_attributes=("+h",)), reader_line(""), user=PRESS_OK,
         boxes=(NO_START_FILE_BOX,)),
    Case("SystemStartFile", Disc(start_file_attributes=("+s",)), reader_line(""), user=PRESS_OK,
         boxes=(NO_START_FILE_BOX,)),
    Case("FolderNamedStartFile", Disc(start_file_is_folder=True), reader_line(""),
         user=PRESS_OK, boxes=(NO_START_FILE_BOX,)),
    Case("EmptyStartFile", Disc(start_file=b""), None, user=PRESS_OK,
         boxes=(error_report_reading("Laufzeitfehler: Lesen nach Dateiende: Die Datei "
                                     "D:\\CDStart.ini enthält keine Zeile."),), exit_code=1),
    Case("MissingReader", Disc(reader=False), None, user=PRESS_OK,
         boxes=(MISSING_READER_REPORT,), exit_code=1),
    Case("NoStartFileAndMissingReader", Disc(start_file_present=False, reader=False), None,
         user=PRESS_OK, boxes=(NO_START_FILE_BOX, MISSING_READER_REPORT), exit_code=1),
    # The system's own text for this code has a placeholder where it names the program; the
    # user must read the program there.
    Case("ReaderNotAProgram", Disc(reader_is_program=False), None, user=PRESS_OK,
         boxes=(error_report_reading(
             "Laufzeitfehler: Die Datei D:\\Reader\\AcroRd32.exe ist kein gültiges "
             "Windows-Programm.\n\nFehlerhaftes EXE-Format für D:\\Reader\\AcroRd32.exe. "
             "(Code 193)"),),
         exit_code=1),
    # Windows takes command lines of up to 32,766 characters; Wine takes longer ones, so the
    # program must refuse them itself.
    Case("LongestCommandLine", Disc(start_file=b"x" * (32766 - 26) + b"\r\n"),
         reader_line("x" * (32766 - 26))),
    Case("CommandLineTooLong", Disc(start_file=b"x" * (32767 - 26) + b"\r\n"), None,
         user=PRESS_OK,
         boxes=(error_report_reading(
             "Laufzeitfehler: Die Befehlszeile ist zu lang (32767 Zeichen, höchstens 32766 sind "
             "möglich); das Programm D:\\Reader\\AcroRd32.exe kann nicht gestartet werden."),),
         exit_code=1),
    # A NUL would cut the command line short: the reader would get another document.
    Case("NulInFirstLine", Disc(start_file=b"Texte\\Inhalt.pdf\x00 /p\r\n"), None,
         user=PRESS_OK,
         boxes=(error_report_reading(
             "Laufzeitfehler: Die Befehlszeile enthält ein Nullzeichen; das Programm "
             "D:\\Reader\\AcroRd32.exe kann nicht gestartet werden."),),
         exit_code=1),
    Case("ClosedBeforeFirstTick", Disc(), None, user=CLOSE_EARLY),
    # A close is a close, also while the procedure waits in its box: the program ends without the
    # reader and with exit code 0. Any error report, shown or swallowed, would end it with 1.
    Case("ClosedWhileMessageShows", Disc(start_file_present=False), None, user=CLOSE_DURING_BOX,
         boxes=(NO_START_FILE_BOX,)),
    # The box, on top, is closed first; the start window's close then still waits.
    Case("EndedWhileMessageShows", Disc(start_file_present=False), None, user=END_DURING_BOX,
         boxes=(NO_START_FILE_BOX,)),
    # A first line without end is read until memory runs out.
    Case("StartFileWithoutLineEnd", Disc(start_file_link="/dev/zero"), None, user=PRESS_OK,
         boxes=(error_report_reading("Laufzeitfehler: Nicht genügend Arbeitsspeicher."),),
         exit_code=1),
    # Drive D: is unmapped while the start window shows: its search fails, like a drive
    # without its medium. The program lies off the disc so that it stays readable.
    Case("DiscTakenOut", Disc(program_on_disc=False), None, user=EJECT_EARLY,
         boxes=(error_report_reading(
             "Laufzeitfehler: Das Laufwerk oder der Ordner von D:\\CDStart.ini ist nicht "
             "vorhanden.\n\nPfad nicht gefunden. (Code 3)"),),
         exit_code=1),
    # Without a start file the start window stays up behind the box until OK: time to look.
    Case("StartWindow", Disc(start_file_present=False), reader_line(""), user=PRESS_OK,
         boxes=(NO_START_FILE_BOX,), window_check=True),
]


def describe(case):
    disc = case.disc
    if disc.start_file_is_folder:
        start_file = "a folder named CDStart.ini"
    elif disc.start_file_link is not None:
        start_file = f"CDStart.ini linked to {disc.start_file_link}"
    elif not disc.start_file_present:
        start_file = "no CDStart.ini"
    else:
        start_file = f"CDStart.ini {disc.start_file!r}"
        if disc.start_file_attributes:
            start_file += " with attrib " + " ".join(disc.start_file_attributes)
    if not disc.reader:
        reader = "no reader"
    elif disc.reader_is_program:
        reader = "Reader\\AcroRd32.exe"
    else:
        reader = "Reader\\AcroRd32.exe holding text"
    held = [start_file, reader]
    program = "D:\\StartZelmor.exe" if disc.program_on_disc else "StartZelmor.exe off the disc"
    outcome = f"reader {case.reader!r}" if case.reader is not None else "no reader"
    return (f"the disc holds {', '.join(held)}; {program} started in D:\\{case.start_in}; "
            f"the user {case.user}; expected: {len(case.boxes)} box(es), {outcome}, "
            f"exit code {case.exit_code}")


# ---------------------------------------------------------------------------------------------
# Checks


class Checks:
    """Collects what was checked, so that a passing case says what it showed."""

    def __init__(self):
        self.passed = []

    def equal(self, what, actual, expected):
        if actual != expected:
            raise Failure(f"{what}: expected {expected!r}, got {actual!r}")
        self.passed.append(f"{what} = {actual!r}")

    def note(self, what):
        self.passed.append(f"({what})")

    def true(self, what, condition, detail=""):
        if not condition:
            raise Failure(f"{what} does not hold{': ' + detail if detail else ''}")
        self.passed.append(what)


# ---------------------------------------------------------------------------------------------
# The box probe


class Probe:
    """box_probe.exe in the case's session: finds windows by title, presses OK, closes."""

    def __init__(self, session, exe):
        self.session = session
        self.exe = exe

    def run(self, command, title, timeout_ms=BOX_TIMEOUT_MS):
        code, output = self.session.run(["wine", self.exe, command, title, str(timeout_ms)],
                                        timeout=timeout_ms / 1000 + PROBE_SLACK)
        return code, parse_events(output)

    def find(self, title, timeout_ms=BOX_TIMEOUT_MS):
        code, events = self.run("find", title, timeout_ms)
        if code != 0 or "found" not in events:
            raise Failure(f"no window titled {title!r} within {timeout_ms} ms")
        return events["found"]["window"]

    def press_ok(self, title):
        code, events = self.run("click", title, BOX_TIMEOUT_MS)
        if code != 0 or "clicked" not in events:
            raise Failure(f"could not press OK on {title!r}: {events}")

    def close(self, title, command="close"):
        code, events = self.run(command, title, BOX_TIMEOUT_MS)
        if code != 0 or "closed" not in events:
            raise Failure(f"could not close {title!r}: {events}")
        return events["closed"]

    def start_closer(self, title):
        """Starts `box_probe close` and returns once it is looking for the window."""
        process = self.session.start(["wine", self.exe, "close", title, str(BOX_TIMEOUT_MS)],
                                     stdout=subprocess.PIPE)
        reader = LineReader(process)
        if reader.until("waiting", BOX_TIMEOUT_MS / 1000 + PROBE_SLACK) is None:
            raise harness.HarnessError("box_probe close did not start")
        return reader


def parse_events(output):
    events = {}
    for line in output.decode("utf-8").splitlines():
        if line.strip():
            event = json.loads(line)
            events[event["event"]] = event
    return events


class LineReader:
    """Reads JSON lines from a running process, with a deadline."""

    def __init__(self, process):
        self.process = process
        self.buffer = b""

    def until(self, event_name, timeout):
        deadline = time.monotonic() + timeout
        while True:
            while b"\n" in self.buffer:
                line, self.buffer = self.buffer.split(b"\n", 1)
                if line.strip():
                    event = json.loads(line)
                    if event["event"] == event_name:
                        return event
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            ready, _, _ = select.select([self.process.stdout], [], [], left)
            if ready:
                chunk = os.read(self.process.stdout.fileno(), 4096)
                if not chunk:
                    return None
                self.buffer += chunk


# ---------------------------------------------------------------------------------------------
# One case


@dataclass
class Paths:
    startzelmor: Path
    reader: Path
    box_probe: Path
    title_picture: Path
    window_icon: Path
    work: Path

    @property
    def template(self):
        return self.work / "template-prefix"

    def require(self):
        for name in ("startzelmor", "reader", "box_probe", "title_picture", "window_icon"):
            path = getattr(self, name)
            if not path.is_file():
                raise harness.HarnessError(f"{path} is missing: build first (cmake --build)")


def make_disc(session, case, paths):
    disc = session.folder / "disc"
    (disc / "Texte" / "Band 2").mkdir(parents=True)
    (disc / "Texte" / "Inhalt.pdf").write_bytes(b"%PDF-1.4\n% Platzhalter\n")
    if case.disc.program_on_disc:
        shutil.copy2(paths.startzelmor, disc / "StartZelmor.exe")
    if case.disc.reader:
        (disc / "Reader").mkdir()
        if case.disc.reader_is_program:
            shutil.copy2(paths.reader, disc / "Reader" / "AcroRd32.exe")
        else:
            (disc / "Reader" / "AcroRd32.exe").write_bytes(b"Kein Programm.\r\n")
    start_file = disc / "CDStart.ini"
    if case.disc.start_file_is_folder:
        start_file.mkdir()
    elif case.disc.start_file_link is not None:
        start_file.symlink_to(case.disc.start_file_link)
    elif case.disc.start_file_present:
        start_file.write_bytes(case.disc.start_file)
    session.map_drive("d", disc)
    for switch in case.disc.start_file_attributes:
        set_attribute(session, switch, "D:\\CDStart.ini")
    return disc


def set_attribute(session, switch, path):
    """Sets a file attribute as Windows does, and makes sure that it stuck."""
    _, output = session.run(["wine", "cmd", "/c", f"attrib {switch} {path} & attrib {path}"],
                            timeout=60)
    shown = output.decode("utf-8", "replace")
    flags = shown.split(path[:2], 1)[0].upper()   # the letters before the path
    if switch[1].upper() not in flags:
        raise harness.HarnessError(f"attrib {switch} {path} did not stick: {shown!r}")


def check_box(checks, number, box, expected):
    what = f"box {number}"
    checks.equal(f"{what} title", box["title"], BOX_TITLE)
    checks.equal(f"{what} class", box["class"], "#32770")
    texts = [s["text"] for s in box["statics"] if s["text"]]
    checks.equal(f"{what} number of texts", len(texts), 1)
    text = texts[0]
    checks.equal(f"{what} text", text, expected.text)
    checks.equal(f"{what} buttons", [b["text"] for b in box["buttons"] if b["visible"]], ["OK"])
    icons = [s for s in box["statics"] if s["icon_static"]]
    checks.equal(f"{what} shows an icon", any(s["holds_icon"] for s in icons), expected.icon)
    if expected.owner is not None:
        checks.equal(f"{what} owner", box["owner_title"], expected.owner)


def check_not_before_first_tick(checks, what, launched):
    """The timer runs from the window's creation, which is after the launch: whatever the first
    tick does cannot come sooner than its interval after the launch."""
    after = time.monotonic() - launched
    checks.true(f"{what} comes {TIMER_INTERVAL} s or more after the start", after >= TIMER_INTERVAL,
                f"after {after:.2f} s")


def wait_for_record(record):
    deadline = time.monotonic() + RECORD_TIMEOUT
    while not record.exists():
        if time.monotonic() > deadline:
            raise Failure(f"the reader recorded nothing within {RECORD_TIMEOUT} s")
        time.sleep(0.05)
    lines = record.read_text(encoding="utf-8").splitlines()
    return dict(line.split("=", 1) for line in lines)


def run_case(case, paths, checks):
    paths.require()
    with harness.Session(paths.work, case.name, paths.template) as session:
        disc = make_disc(session, case, paths)
        probe = Probe(session, paths.box_probe)
        record = session.folder / "reader-record.txt"
        environment = {"STANDIN_READER_RECORD": str(record),
                       "STANDIN_READER_LIFETIME_MS": str(READER_LIFETIME_MS)}
        program = disc / "StartZelmor.exe" if case.disc.program_on_disc else paths.startzelmor
        start_folder = disc.joinpath(*case.start_in.split("\\")) if case.start_in else disc

        closer = probe.start_closer(START_WINDOW_TITLE) if case.user == CLOSE_EARLY else None
        launched = time.monotonic()
        startzelmor = session.start(["wine", program], cwd=start_folder, extra_env=environment)

        if case.user == EJECT_EARLY:
            probe.find(START_WINDOW_TITLE)
            session.unmap_drive("D")
            checks.passed.append("disc taken out while the start window shows")
        if closer is not None:
            if closer.until("closed", BOX_TIMEOUT_MS / 1000 + PROBE_SLACK) is None:
                raise Failure("the start window did not appear, or could not be closed")
            checks.passed.append("start window closed by the user")
        for number, expected in enumerate(case.boxes, 1):
            box = probe.find(BOX_TITLE)
            if number == 1:
                check_not_before_first_tick(checks, "the first box", launched)
            check_box(checks, number, box, expected)
            checks.true(f"no reader before OK on box {number}", not record.exists())
            if case.window_check and number == 1:
                check_start_window(checks, session, probe, box, paths, case)
            if case.user == CLOSE_DURING_BOX:
                probe.close(START_WINDOW_TITLE)
                checks.passed.append(f"start window closed while box {number} shows")
            elif case.user == END_DURING_BOX:
                closed = probe.close(START_WINDOW_TITLE, "close-process")
                checks.equal(f"windows closed while box {number} shows", closed["windows"], 2)
            else:
                probe.press_ok(BOX_TITLE)

        exit_code = session.wait(startzelmor, RUN_TIMEOUT, "StartZelmor")
        if not case.boxes and case.user != CLOSE_EARLY:
            check_not_before_first_tick(checks, "StartZelmor's end", launched)
        checks.equal("StartZelmor's exit code", exit_code, case.exit_code)

        if case.reader is None:
            time.sleep(NO_READER_GRACE)
            checks.true("no reader started", not record.exists())
        else:
            started = wait_for_record(record)
            checks.equal("reader command line", started["command_line"], case.reader)
            checks.equal("reader show state", int(started["show_window"]), SW_SHOWMAXIMIZED)
            checks.equal("reader error mode", int(started["error_mode"]), DEFAULT_ERROR_MODE)
            # StartZelmor has ended (its Wine process returned above); the reader must still run.
            window = probe.find(READER_TITLE)
            checks.equal("running reader's process", window["pid"], int(started["pid"]))


# ---------------------------------------------------------------------------------------------
# The window check


def rects_meet(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def expected_client(title_picture):
    picture = images.read_bmp(title_picture)
    (left, top), (width, height) = PICTURE_AT, PICTURE_SIZE
    if (len(picture[0]), len(picture)) != (width, height):
        raise Failure(f"{title_picture} is {len(picture[0])} x {len(picture)}, not "
                      f"{width} x {height}")
    rows = [[GROUND] * CLIENT_SIZE[0] for _ in range(CLIENT_SIZE[1])]
    for y in range(height):
        rows[top + y][left:left + width] = picture[y]
    return rows


def x_tool(session, command, timeout=30):
    code, output = session.run(command, timeout)
    if code != 0:
        raise Failure(f"{' '.join(map(str, command))} failed with {code}")
    return output


def x_geometry(session, window_id):
    geometry = {}
    for line in x_tool(session, ["xwininfo", "-id", window_id]).decode().splitlines():
        key, _, value = line.strip().partition(":")
        geometry[key] = value.strip()
    return (int(geometry["Absolute upper-left X"]), int(geometry["Absolute upper-left Y"]),
            int(geometry["Width"]), int(geometry["Height"]))


def check_start_window(checks, session, probe, box, paths, case):
    """The start window as the screen shows it: caption, client size, and the client area
    captured from the X server, pixel for pixel."""
    window = probe.find(START_WINDOW_TITLE, 5000)
    checks.equal("start window caption", window["title"], START_WINDOW_TITLE)
    checks.equal("start window class", window["class"], START_WINDOW_CLASS)
    client = window["client_rect"]
    checks.equal("client size", (client[2] - client[0], client[3] - client[1]), CLIENT_SIZE)
    if rects_meet(window["window_rect"], box["window_rect"]):
        raise harness.HarnessError("the box covers the start window; the screen is too small")

    # Without a window manager Wine's X window of a captioned window is its client area alone,
    # at the client area's place on the screen; Wine draws no frame.
    ids = x_tool(session, ["xdotool", "search", "--onlyvisible", "--name",
                           f"^{START_WINDOW_TITLE}$"]).decode().split()
    checks.equal("X windows named Velgrana", len(ids), 1)
    x_window = ids[0]
    checks.equal("X window name", x_tool(session, ["xdotool", "getwindowname", x_window])
                 .decode("utf-8").strip(), START_WINDOW_TITLE)
    checks.equal("X window = client area", x_geometry(session, x_window),
                 (client[0], client[1]) + CLIENT_SIZE)

    captured = images.read_ppm(x_tool(session, ["import", "-window", x_window, "-depth", "8",
                                                "ppm:-"]))
    expected = expected_client(paths.title_picture)
    checks.equal("captured size", (len(captured[0]), len(captured)), CLIENT_SIZE)
    wrong = [(x, y) for y in range(CLIENT_SIZE[1]) for x in range(CLIENT_SIZE[0])
             if captured[y][x] != expected[y][x]]
    if wrong:
        artifacts = paths.work / "artifacts" / case.name
        artifacts.mkdir(parents=True, exist_ok=True)
        images.write_ppm(artifacts / "captured.ppm", captured)
        images.write_ppm(artifacts / "expected.ppm", expected)
        x, y = wrong[0]
        raise Failure(f"{len(wrong)} pixels differ from the title picture on its background, the "
                      f"first at {x},{y}: {captured[y][x]} instead of {expected[y][x]} "
                      f"(pictures in {artifacts})")
    checks.passed.append("client area = title picture at 24,16 on white, pixel for pixel")
    check_window_icon(checks, session, x_window, paths)


def x_window_icons(session, x_window):
    """The icons that Wine gives the window manager in _NET_WM_ICON: (width, height, rows of
    (r, g, b) or None where transparent), big first."""
    output = x_tool(session, ["xprop", "-id", x_window, "-notype", "-f", "_NET_WM_ICON", "32c",
                              "_NET_WM_ICON"]).decode()
    _, _, numbers = output.partition("=")
    values = [int(value) for value in numbers.replace(",", " ").split()]
    icons = []
    while values:
        width, height, argb = values[0], values[1], values[2:2 + values[0] * values[1]]
        values = values[2 + width * height:]
        rows = [[((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF) if pixel >> 24 else None
                 for pixel in argb[y * width:(y + 1) * width]] for y in range(height)]
        icons.append((width, height, rows))
    return icons


def check_window_icon(checks, session, x_window, paths):
    """The window carries the window icon: the 32 by 32 image pixel for pixel, and a small one
    for the caption and the task bar."""
    icons = x_window_icons(session, x_window)
    sizes = [(width, height) for width, height, _ in icons]
    checks.true("the window has a big and a small icon", (32, 32) in sizes and (16, 16) in sizes,
                f"icon sizes {sizes}")
    expected = images.read_icon(paths.window_icon)
    big = next(rows for width, height, rows in icons if (width, height) == (32, 32))
    wrong = [(x, y) for y in range(32) for x in range(32) if big[y][x] != expected[y][x]]
    if wrong:
        x, y = wrong[0]
        raise Failure(f"{len(wrong)} icon pixels differ from {paths.window_icon}, the first at "
                      f"{x},{y}: {big[y][x]} instead of {expected[y][x]} (None: transparent)")
    checks.passed.append("window icon = WindowIcon.ico, pixel for pixel, transparency included")


# ---------------------------------------------------------------------------------------------


def judge(run):
    """Runs `run(checks)`, prints what it showed and how it ended; gives the exit code."""
    started = time.monotonic()
    checks = Checks()
    try:
        run(checks)
    except (Failure, harness.TimedOut) as failure:
        outcome = f"FAILED after {time.monotonic() - started:.1f} s: {failure}"
    else:
        outcome = f"passed in {time.monotonic() - started:.1f} s"
    for passed in checks.passed:
        print(f"  ok  {passed}")
    print(outcome)
    return 0 if outcome.startswith("passed") else 1


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--startzelmor", type=Path)
    parser.add_argument("--reader", type=Path)
    parser.add_argument("--box-probe", type=Path)
    parser.add_argument("--title-picture", type=Path)
    parser.add_argument("--window-icon", type=Path)
    parser.add_argument("--work", type=Path)
    parser.add_argument("command", choices=("list", "template", "case", "cleanup"))
    parser.add_argument("name", nargs="?")
    args = parser.parse_args()

    if args.command == "list":
        print(";".join(case.name for case in CASES))
        return 0
    if args.work is None:
        parser.error("--work is needed")
    paths = Paths(args.startzelmor, args.reader, args.box_probe, args.title_picture,
                  args.window_icon, args.work.resolve())
    if args.command == "template":
        started = time.monotonic()
        harness.make_template(paths.template)
        print(f"template prefix ready in {time.monotonic() - started:.1f} s")
        return 0
    if args.command == "cleanup":
        harness.remove_template(paths.template)
        return 0

    cases = {case.name: case for case in CASES}
    if args.name not in cases:
        parser.error(f"no case {args.name!r}; cases: {', '.join(cases)}")
    case = cases[args.name]
    print(f"{case.name}: {describe(case)}")
    return judge(lambda checks: run_case(case, paths, checks))


if __name__ == "__main__":
    sys.exit(main())
