#include "savedata/save_image.h"

#include <algorithm>

#include "errors/runtime_error.h"

namespace pilotedit {

namespace {
void checkSlot(int index)
{
    if (index < 0 || index > SaveImage::kLastSlot)
        raiseError(ErrorNumber::SubscriptOutOfRange);
}
} // namespace

std::uint8_t SaveImage::slot(int index) const
{
    checkSlot(index);
    return m_slots[static_cast<std::size_t>(index)];
}

void SaveImage::setSlot(int index, int value)
{
    checkSlot(index);
    if (value < 0 || value > 255)
        raiseError(ErrorNumber::Overflow);
    m_slots[static_cast<std::size_t>(index)] = static_cast<std::uint8_t>(value);
}

void SaveImage::load(const std::uint8_t* data, std::size_t size)
{
    const std::size_t taken = std::min(size, kReadLimit);
    std::copy(data, data + taken, m_slots.begin() + 1);
    if (size >= kReadLimit) {
        // The slots are filled as far as they go, but a refused file is not
        // in the image: the length must not cover more than the slots hold.
        m_fileLength = 0;
        raiseError(ErrorNumber::SubscriptOutOfRange,
                   "Subscript out of range: the file is too large for a Starlancer save "
                   "(2000 bytes or more; a save has at most 1999)");
    }
    m_fileLength = static_cast<std::int16_t>(taken);
}

std::vector<std::uint8_t> SaveImage::fileBytes() const
{
    return {m_slots.begin() + 1, m_slots.begin() + 1 + m_fileLength};
}

} // namespace pilotedit
