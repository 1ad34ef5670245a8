#pragma once

#include <windows.h>

namespace pilotedit::win32view {

// A function of a Windows DLL, looked up at run time; null where it is
// missing. For calls newer than Windows 7, and for DLLs that only some
// gestures need (the open dialog, COM): linked as imports, Windows would
// load them, and all they load in turn, before the window can show.
// Loaded from the system folder only.
void* systemProcedure(const wchar_t* dll, const char* name);

template <typename Function>
Function systemFunction(const wchar_t* dll, const char* name)
{
    return reinterpret_cast<Function>(systemProcedure(dll, name));
}

// COM on this thread, a single-threaded apartment, entered on first use:
// the open dialog and the screen reader's annotations need it, the window
// does not. Left when the object goes, on the same thread.
class ComApartment
{
public:
    ComApartment() = default;
    ~ComApartment();
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

    // True when COM can be used on the thread, also when someone else
    // entered it first in another mode.
    bool enter();

private:
    bool m_tried = false;
    bool m_usable = false;
    bool m_entered = false;
};

} // namespace pilotedit::win32view
