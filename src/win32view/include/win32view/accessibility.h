#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct IAccPropServices;

namespace pilotedit::win32view {

// Names and descriptions for screen readers beyond what Windows derives
// itself (a field's name from the caption just before it, a label's from
// its text): Dynamic Annotation. Does nothing where the service is
// missing or refuses (Wine 8). Needs COM on the thread.
class Annotations
{
public:
    Annotations();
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
    void remember(HWND window);

    IAccPropServices* m_services = nullptr;
    std::vector<HWND> m_annotated;
};

} // namespace pilotedit::win32view
