#include "win32view/system_library.h"

#include <objbase.h>

#include <string>

namespace pilotedit::win32view {
namespace {

// A DLL of the system folder, never one beside the program. Windows 7
// knows LOAD_LIBRARY_SEARCH_SYSTEM32 only with an update installed, and
// refuses the flag as an invalid parameter without it: the DLL is then
// named by its full path.
HMODULE loadSystemLibrary(const wchar_t* dll)
{
    if (HMODULE module = LoadLibraryExW(dll, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32))
        return module;
    if (GetLastError() != ERROR_INVALID_PARAMETER)
        return nullptr;
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return nullptr;
    std::wstring path(folder, length);
    path += L'\\';
    path += dll;
    return LoadLibraryW(path.c_str());
}

} // namespace

void* systemProcedure(const wchar_t* dll, const char* name)
{
    HMODULE module = GetModuleHandleW(dll);
    if (module == nullptr)
        module = loadSystemLibrary(dll);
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
