#pragma once

#include <functional>
#include <string>

#include "errors/runtime_error.h"

// The number of the run-time error an action raises (0 for none), and its
// description when asked for.
inline int errorOf(const std::function<void()>& action, std::string* description = nullptr)
{
    try {
        action();
    } catch (const pilotedit::RuntimeError& e) {
        if (description)
            *description = e.description();
        return e.number();
    }
    return 0;
}
