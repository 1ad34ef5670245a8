// Another program holding a file open, as an editor or a backup tool may:
// opens the file named with no sharing (or, given "read", sharing it with
// readers only), says "held" on standard output and keeps it open for two
// minutes (or until it is killed).
#include <windows.h>

#include <cwchar>

int wmain(int count, wchar_t** arguments)
{
    if (count != 2 && !(count == 3 && std::wcscmp(arguments[2], L"read") == 0))
        return 2;
    const DWORD share = count == 3 ? FILE_SHARE_READ : 0;
    HANDLE file = CreateFileW(arguments[1], GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), "held\n", 5, &written, nullptr);
    Sleep(120000);
    CloseHandle(file);
    return 0;
}
