/*
 * Builds the program's run-time errors and throws them. Each error carries a number and a
 * description, and raiseError fills in the standard description when the caller gives none.
 * RuntimeError keeps the description as its what() text, which description() hands back to the
 * fatal report.
 */
#include "errors/runtime_error.h"

namespace pilotedit {

RuntimeError::RuntimeError(int number, const std::string& description)
    : std::runtime_error(description)
    , m_number(number)
{
}

std::string standardDescription(int number)
{
    switch (number) {
    // Each known number has a fixed wording, so a thrown 53 with no detail reads "File not found"
    // in the report.
    case ErrorNumber::InvalidCall: return "Invalid procedure call or argument";
    case ErrorNumber::Overflow: return "Overflow";
    case ErrorNumber::OutOfMemory: return "Out of memory";
    case ErrorNumber::SubscriptOutOfRange: return "Subscript out of range";
    case ErrorNumber::TypeMismatch: return "Type mismatch";
    case ErrorNumber::InternalError: return "Internal error";
    case ErrorNumber::FileNotFound: return "File not found";
    case ErrorNumber::DeviceIoError: return "Device I/O error";
    case ErrorNumber::FileAlreadyExists: return "File already exists";
    case ErrorNumber::DiskFull: return "Disk full";
    case ErrorNumber::PermissionDenied: return "Permission denied";
    case ErrorNumber::PathFileAccessError: return "Path/File access error";
    case ErrorNumber::PathNotFound: return "Path not found";
    case ErrorNumber::NotASaveFile: return "Not a Starlancer save file";
    case ErrorNumber::InvalidPropertyValue: return "Invalid property value";
    case ErrorNumber::InvalidArrayIndex: return "Invalid property array index";
    case ErrorNumber::SaveChangedOnDisk: return "The save changed on disk";
    case ErrorNumber::DialogCancelled: return "Dialog cancelled";
    // Any other number, including 0 or a negative one, gets this general wording, so every number
    // yields some text.
    default: return "Application-defined or object-defined error";
    }
}

void raiseError(int number)
{
    throw RuntimeError(number, standardDescription(number));
}

void raiseError(int number, const std::string& description)
{
    throw RuntimeError(number, description);
}

} // namespace pilotedit
