#pragma once

#include <new>
#include <string>

#include "errors/fatal_report.h"
#include "errors/runtime_error.h"

namespace pilotedit {

// The error trap every routine carries: runs the routine's body and hands
// any run-time error, with the routine's own module name, to the fatal
// report. Returns true when the body completed; false means an error was
// reported (the program has ended, or a test hook kept it alive), so the
// caller must not go on as if the routine had done its work.
template <typename Body>
bool trapErrors(const char* module, Body&& body) noexcept
{
    try {
        body();
        return true;
    } catch (const RuntimeError& e) {
        ShowError(std::to_string(e.number()), e.description(), module);
    } catch (const std::bad_alloc&) {
        ShowError(std::to_string(ErrorNumber::OutOfMemory),
                  standardDescription(ErrorNumber::OutOfMemory), module);
    } catch (const std::exception& e) {
        ShowError(std::to_string(ErrorNumber::InternalError),
                  std::string("Internal error: ") + e.what(), module);
    } catch (...) {
        ShowError(std::to_string(ErrorNumber::InternalError),
                  standardDescription(ErrorNumber::InternalError), module);
    }
    return false;
}

} // namespace pilotedit
