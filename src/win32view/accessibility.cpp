#include "win32view/accessibility.h"

#include <initguid.h>

#include <oleacc.h>

#include <algorithm>

namespace pilotedit::win32view {
namespace {

// CLSID_CAccPropServices, which mingw-w64 declares but does not define.
constexpr GUID kAccPropServices = {0xb5f8350b, 0x0548, 0x48b1, {0xa6, 0xee, 0x88, 0xbd, 0x00, 0xb4, 0xa5, 0xe7}};

} // namespace

Annotations::Annotations(ComApartment& com)
    : m_com(com)
{
}

Annotations::~Annotations()
{
    clearAll();
    if (m_services != nullptr)
        m_services->Release();
}

bool Annotations::connected()
{
    if (m_triedService)
        return m_services != nullptr;
    m_triedService = true;
    if (!m_com.enter())
        return false;
    const auto create = systemFunction<decltype(&CoCreateInstance)>(L"ole32.dll", "CoCreateInstance");
    void* services = nullptr;
    if (create != nullptr
        && SUCCEEDED(create(kAccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices, &services)))
        m_services = static_cast<IAccPropServices*>(services);
    return m_services != nullptr;
}

void Annotations::remember(HWND window)
{
    if (std::find(m_annotated.begin(), m_annotated.end(), window) == m_annotated.end())
        m_annotated.push_back(window);
}

void Annotations::setName(HWND window, const std::wstring& name)
{
    if (window == nullptr || !connected())
        return;
    if (SUCCEEDED(m_services->SetHwndPropStr(window, OBJID_CLIENT, CHILDID_SELF, PROPID_ACC_NAME,
                                             name.c_str())))
        remember(window);
}

void Annotations::setDescription(HWND window, const std::wstring& description)
{
    if (window == nullptr || !connected())
        return;
    if (SUCCEEDED(m_services->SetHwndPropStr(window, OBJID_CLIENT, CHILDID_SELF,
                                             PROPID_ACC_DESCRIPTION, description.c_str())))
        remember(window);
}

void Annotations::setGraphicRole(HWND window)
{
    if (window == nullptr || !connected())
        return;
    VARIANT role;
    role.vt = VT_I4;
    role.lVal = ROLE_SYSTEM_GRAPHIC;
    if (SUCCEEDED(m_services->SetHwndProp(window, OBJID_CLIENT, CHILDID_SELF, PROPID_ACC_ROLE, role)))
        remember(window);
}

void Annotations::clearAll()
{
    if (m_services == nullptr)
        return;
    const MSAAPROPID properties[] = {PROPID_ACC_NAME, PROPID_ACC_DESCRIPTION, PROPID_ACC_ROLE};
    for (HWND window : m_annotated)
        m_services->ClearHwndProps(window, OBJID_CLIENT, CHILDID_SELF, properties, 3);
    m_annotated.clear();
}

} // namespace pilotedit::win32view
