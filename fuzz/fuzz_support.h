#pragma once

// What the fuzz targets share: a broken invariant aborts with its name, a
// private folder in memory (/dev/shm where there is one) for the files a
// target writes, and a whole file's bytes.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace fuzz {

[[noreturn]] inline void fail(const char* what)
{
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

inline void check(bool condition, const char* what)
{
    if (!condition)
        fail(what);
}

// Removes a folder with everything in it when the process ends.
struct RemovedAtExit
{
    std::filesystem::path folder;
    ~RemovedAtExit()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

// A folder of this process's own, made on first use and removed at exit.
inline const std::filesystem::path& scratchFolder(const char* name)
{
    static const RemovedAtExit folder{[name] {
        std::error_code error;
        std::filesystem::path base = "/dev/shm";
        if (!std::filesystem::is_directory(base, error))
            base = std::filesystem::temp_directory_path();
        std::filesystem::path made = base / (std::string(name) + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(made, error);
        std::filesystem::create_directories(made);
        return made;
    }()};
    return folder.folder;
}

using Bytes = std::vector<std::uint8_t>;

// A file's bytes; `exists` false (and no bytes) when it is not there.
inline Bytes readAll(const std::filesystem::path& path, bool* exists = nullptr)
{
    std::ifstream in(path, std::ios::binary);
    if (exists)
        *exists = bool(in);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeAll(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    check(bool(out), "the fuzz target could not write its file");
}

// Reads the input from the front.
class Reader
{
public:
    Reader(const std::uint8_t* data, std::size_t size)
        : m_data(data)
        , m_size(size)
    {
    }
    bool empty() const { return m_at >= m_size; }
    std::uint8_t byte() { return empty() ? 0 : m_data[m_at++]; }
    std::string text(std::size_t most)
    {
        const std::size_t length = std::min<std::size_t>(byte() % (most + 1), m_size - std::min(m_at, m_size));
        std::string out(reinterpret_cast<const char*>(m_data + m_at), length);
        m_at += length;
        return out;
    }
    Bytes bytes(std::size_t count)
    {
        count = std::min(count, m_size - std::min(m_at, m_size));
        Bytes out(m_data + m_at, m_data + m_at + count);
        m_at += count;
        return out;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

} // namespace fuzz
