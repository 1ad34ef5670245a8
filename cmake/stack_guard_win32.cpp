// The stack protector's guard and failure handler for the Windows program,
// in place of mingw-w64's libssp: libssp seeds the guard through advapi32's
// CryptGenRandom, which loads a DLL and a cryptographic provider before
// the first window can show. The guard is seeded here from kernel32 alone,
// as Microsoft's own C runtime seeds its stack cookie: the time, the
// process and thread ids, the performance counter and the (randomised)
// address of the stack. This file is built without the stack protector:
// the function that changes the guard cannot check it.
#include <windows.h>

#include <cstdint>

extern "C" {

// A fixed value until the constructor below runs; nothing protected runs
// before it but the C runtime's start-up, which is not protected.
std::uintptr_t __stack_chk_guard = 0x2b992ddfa232ULL;

__attribute__((constructor(101))) static void pilotedit_seed_stack_guard()
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    std::uintptr_t seed = (static_cast<std::uintptr_t>(now.dwHighDateTime) << 32) ^ now.dwLowDateTime;
    seed ^= static_cast<std::uintptr_t>(GetCurrentProcessId()) << 32;
    seed ^= GetCurrentThreadId();
    seed ^= static_cast<std::uintptr_t>(counter.QuadPart) << 32 ^ static_cast<std::uintptr_t>(counter.QuadPart);
    seed ^= reinterpret_cast<std::uintptr_t>(&seed);
    if (seed != 0)
        __stack_chk_guard = seed;
}

// A smashed stack ends the process at once, as Windows ends a program whose
// stack cookie is found overwritten: nothing on the broken stack runs.
[[noreturn]] void __stack_chk_fail()
{
    TerminateProcess(GetCurrentProcess(), 0xC0000409u);  // STATUS_STACK_BUFFER_OVERRUN
    for (;;) {
    }
}

}  // extern "C"
