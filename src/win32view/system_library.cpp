#include "win32view/system_library.h"

#include <objbase.h>

namespace pilotedit::win32view {

void* systemProcedure(const wchar_t* dll, const char* name)
{
    HMODULE module = GetModuleHandleW(dll);
    if (module == nullptr)
        module = LoadLibraryExW(dll, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (module == nullptr)
        return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(module, name));
}

ComApartment::~ComApartment()
{
    if (!m_entered)
        return;
    using Uninitialize = void(WINAPI*)();
    if (const auto uninitialize = systemFunction<Uninitialize>(L"ole32.dll", "CoUninitialize"))
        uninitialize();
}

bool ComApartment::enter()
{
    if (m_tried)
        return m_usable;
    m_tried = true;
    using Initialize = HRESULT(WINAPI*)(void*, DWORD);
    const auto initialize = systemFunction<Initialize>(L"ole32.dll", "CoInitializeEx");
    if (initialize == nullptr)
        return false;
    const HRESULT result = initialize(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    m_entered = SUCCEEDED(result);
    m_usable = m_entered || result == RPC_E_CHANGED_MODE;
    return m_usable;
}

} // namespace pilotedit::win32view
