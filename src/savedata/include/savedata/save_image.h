#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pilotedit {

// The in-memory copy of the save file being edited. File byte k lives in
// slot k+1; slot 0 never holds file data. Slots above the file length are
// never cleared, so they keep what an earlier, longer file left there.
class SaveImage
{
public:
    static constexpr int kLastSlot = 2000;
    // A read asks for this many bytes: one more than fits tells a file
    // that is too large.
    static constexpr std::size_t kReadLimit = kLastSlot;

    // Raises 9 for a slot outside 0..2000.
    std::uint8_t slot(int index) const;
    // Raises 9 for a slot outside 0..2000, then 6 for a value outside 0..255.
    void setSlot(int index, int value);

    std::int16_t fileLength() const noexcept { return m_fileLength; }

    // Takes the file's first bytes (at most kReadLimit of them) the way a
    // byte-by-byte read would: they fill slots 1..n and the length becomes
    // n. A file of 2000 bytes or more fills slots 1..2000, leaves the
    // length 0 and raises 9.
    void load(const std::uint8_t* data, std::size_t size);
    void load(const std::vector<std::uint8_t>& data) { load(data.data(), data.size()); }

    // The file's bytes as the image holds them: slots 1..fileLength().
    std::vector<std::uint8_t> fileBytes() const;

private:
    std::array<std::uint8_t, kLastSlot + 1> m_slots{};
    std::int16_t m_fileLength = 0;
};

} // namespace pilotedit
