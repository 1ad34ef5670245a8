// Another program holding a file open with no sharing, as an editor or a
// backup tool may: opens the file named, says "held" on standard output
// and keeps it open for two minutes (or until it is killed).
#include <windows.h>

int wmain(int count, wchar_t** arguments)
{
    if (count != 2)
        return 2;
    HANDLE file = CreateFileW(arguments[1], GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), "held\n", 5, &written, nullptr);
    Sleep(120000);
    CloseHandle(file);
    return 0;
}
