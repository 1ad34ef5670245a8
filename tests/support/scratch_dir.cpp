#include "scratch_dir.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#endif

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
// The folder as the system spells it: long names for 8.3 ones, links
// resolved, letter case as on disk.
fs::path systemSpelling(const fs::path& folder)
{
    // Backup semantics are what let CreateFileW open a folder. No access rights are asked because
    // the handle only serves to query its name.
    const HANDLE handle = ::CreateFileW(folder.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return folder;
    wchar_t name[MAX_PATH + 8] = {};
    const DWORD length = ::GetFinalPathNameByHandleW(handle, name, MAX_PATH + 8, FILE_NAME_NORMALIZED);
    ::CloseHandle(handle);
    // A length at or past the buffer size means the name did not fit, and zero means failure. Both
    // give an empty text that the check below rejects, so the folder is kept as given.
    const std::wstring text(name, length < MAX_PATH + 8 ? length : 0);
    if (text.rfind(L"\\\\?\\", 0) != 0 || text.size() < 7 || text[5] != L':')
        return folder;
    return fs::path(text.substr(4));
}

// The names in a folder, from the system itself: mingw's directory
// iterator lists the current folder instead of one past MAX_PATH.
std::vector<std::wstring> namesIn(const std::wstring& folder)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    const HANDLE search = ::FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..")
            names.push_back(name);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return names;
}

// Removes a file or a folder with everything in it, read-only ones too; a
// link to a folder goes, not what it leads to.
void removeTree(const std::wstring& name)
{
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return;
    ::SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        ::DeleteFileW(name.c_str());
        return;
    }
    if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        for (const std::wstring& entry : namesIn(name))
            removeTree(name + L"\\" + entry);
    }
    ::RemoveDirectoryW(name.c_str());
}
#else
fs::path systemSpelling(const fs::path& folder)
{
    return folder;
}
#endif

} // namespace

ScratchDir::ScratchDir()
{
    static std::atomic<unsigned> serial{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    // The stamp stays the same across attempts while the shared serial rises, so a name that
    // already exists is passed over: -0, then -1. create_directory reports an existing name as
    // false instead of throwing.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate = fs::temp_directory_path()
            / ("pilotedit-test-" + std::to_string(stamp) + "-" + std::to_string(serial++));
        std::error_code error;
        if (fs::create_directory(candidate, error)) {
            m_path = systemSpelling(candidate);
            return;
        }
    }
    throw std::runtime_error("cannot make a scratch folder in " + fs::temp_directory_path().string());
}

ScratchDir::~ScratchDir()
{
#ifdef _WIN32
    // Through the \\?\ form: tests make names past MAX_PATH.
    removeTree(L"\\\\?\\" + m_path.native());
#else
    std::error_code error;
    // A test may leave a folder it made read-only; open it up again first.
    for (auto it = fs::recursive_directory_iterator(m_path, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        // Permissions are added as each entry is reached, before the iterator descends into it, so
        // a folder made read-only or unlistable can still be entered and emptied. Any error ends
        // the loop, and remove_all runs anyway.
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
    }
    fs::remove_all(m_path, error);
#endif
}

std::vector<std::uint8_t> fileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// dir is declared before save and backup, so it already exists when they are built from it.
SaveAndBackup::SaveAndBackup(const std::vector<std::uint8_t>& saveBytes,
                             const std::vector<std::uint8_t>& backupBytes, const std::string& saveName,
                             const std::string& backupName)
    : save(dir / saveName)
    , backup(dir / backupName)
{
    if (!writeFileBytes(save, saveBytes) || !writeFileBytes(backup, backupBytes))
        throw std::runtime_error("cannot write " + save.string() + " and " + backup.string());
}

bool writeFileBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing before the check makes a failed final flush show in the stream state.
    out.close();
    return static_cast<bool>(out);
}

std::vector<std::string> folderEntries(const fs::path& folder)
{
    std::vector<std::string> names;
#ifdef _WIN32
    for (const std::wstring& name : namesIn(folder.native()))
        names.push_back(fs::path(name).u8string());
#else
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
#endif
    std::sort(names.begin(), names.end());
    return names;
}

#ifdef _WIN32
bool setFileMarks(const std::filesystem::path& path, std::uint32_t marks)
{
    // Marks of zero become FILE_ATTRIBUTE_NORMAL. For example, READONLY | HIDDEN first sets HIDDEN
    // alone and then both. READONLY alone leaves nothing for the first step, so NORMAL stands in.
    const DWORD all = marks ? marks : FILE_ATTRIBUTE_NORMAL;
    const DWORD first = all & ~DWORD(FILE_ATTRIBUTE_READONLY);
    return ::SetFileAttributesW(path.c_str(), first ? first : FILE_ATTRIBUTE_NORMAL)
        && ::SetFileAttributesW(path.c_str(), all);
}
#endif
