#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// A fresh folder for one test, removed with everything in it at the end.
class ScratchDir
{
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

// A file's whole content; empty when it cannot be read.
std::vector<std::uint8_t> fileBytes(const std::filesystem::path& path);

// Replaces a file's content; false when that fails.
bool writeFileBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// The names in a folder, hidden ones included, sorted.
std::vector<std::string> folderEntries(const std::filesystem::path& folder);
