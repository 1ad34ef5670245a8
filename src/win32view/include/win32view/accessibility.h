#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "win32view/system_library.h"

struct IAccPropServices;

namespace pilotedit::win32view {

// Names and descriptions for screen readers beyond what Windows derives
// itself (a field's name from the caption just before it, a label's from
// its text): Dynamic Annotation. Does nothing where the service is
// missing or refuses (Wine 8). Enters COM and connects to the service on
// the first annotation.
class Annotations
{
public:
    explicit Annotations(ComApartment& com);
    ~Annotations();
    Annotations(const Annotations&) = delete;
    Annotations& operator=(const Annotations&) = delete;

    void setName(HWND window, const std::wstring& name);
    void setDescription(HWND window, const std::wstring& description);
    // Says the window is a picture, not text.
    void setGraphicRole(HWND window);
    // Before the windows go: annotations outlive a window otherwise.
    void clearAll();

private:
    bool connected();
    void remember(HWND window);

    ComApartment& m_com;
    bool m_triedService = false;
    IAccPropServices* m_services = nullptr;
    std::vector<HWND> m_annotated;
};

} // namespace pilotedit::win32view
