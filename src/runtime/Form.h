// What a window of the program gives the window system: the event procedures it binds, by the
// name of their source and the event.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace runtime {

enum class Event { Load, Timer };

struct EventBinding {
    std::wstring source;  // "Form" for the window itself, else a control's name
    Event event;
    std::function<void()> procedure;
};

class Form {
  public:
    virtual ~Form() = default;
    virtual std::vector<EventBinding> EventBindings() = 0;
};

}  // namespace runtime
