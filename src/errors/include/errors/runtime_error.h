#pragma once

#include <stdexcept>
#include <string>

namespace pilotedit {

// Run-time error numbers. The small ones keep their classic meaning, so a
// player who reports "Error Number: 53" is understood at once.
namespace ErrorNumber {
constexpr int InvalidCall = 5;
constexpr int Overflow = 6;
constexpr int OutOfMemory = 7;
constexpr int SubscriptOutOfRange = 9;
constexpr int TypeMismatch = 13;
constexpr int InternalError = 51;
constexpr int FileNotFound = 53;
constexpr int DeviceIoError = 57;
constexpr int FileAlreadyExists = 58;
constexpr int DiskFull = 61;
constexpr int PermissionDenied = 70;
constexpr int PathFileAccessError = 75;
constexpr int PathNotFound = 76;
constexpr int NotASaveFile = 321;
constexpr int InvalidPropertyValue = 380; // a list index beyond the list
constexpr int InvalidArrayIndex = 381; // an item code of an item that is not there
// The program's own, a number the classic runtime never raised: the save
// was written by someone else after the window read it.
constexpr int SaveChangedOnDisk = 513;
constexpr int DialogCancelled = 32755;
} // namespace ErrorNumber

// A run-time error: a number (never 0) and a description for the player.
class RuntimeError : public std::runtime_error
{
public:
    RuntimeError(int number, const std::string& description);

    int number() const noexcept { return m_number; }
    std::string description() const { return what(); }

private:
    int m_number;
};

// The standard description of a number, for errors that need no detail.
std::string standardDescription(int number);

[[noreturn]] void raiseError(int number);
[[noreturn]] void raiseError(int number, const std::string& description);

} // namespace pilotedit
