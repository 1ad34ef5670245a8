#pragma once

#include <windows.h>

#include <utility>

namespace pilotedit::win32view {

// A GDI object, icon or memory DC that the window made and frees itself:
// freed when it goes or is replaced, never copied.
template <typename Handle, auto Free>
class OwnedHandle
{
public:
    OwnedHandle() = default;
    explicit OwnedHandle(Handle handle)
        : m_handle(handle)
    {
    }
    ~OwnedHandle() { reset(); }
    OwnedHandle(OwnedHandle&& other) noexcept
        : m_handle(std::exchange(other.m_handle, nullptr))
    {
    }
    OwnedHandle& operator=(OwnedHandle&& other) noexcept
    {
        if (this != &other)
            reset(std::exchange(other.m_handle, nullptr));
        return *this;
    }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;

    Handle get() const { return m_handle; }
    explicit operator bool() const { return m_handle != nullptr; }
    void reset(Handle handle = nullptr)
    {
        if (m_handle != nullptr)
            Free(m_handle);
        m_handle = handle;
    }

private:
    Handle m_handle = nullptr;
};

using OwnedFont = OwnedHandle<HFONT, DeleteObject>;
using OwnedBitmap = OwnedHandle<HBITMAP, DeleteObject>;
using OwnedBrush = OwnedHandle<HBRUSH, DeleteObject>;
using OwnedIcon = OwnedHandle<HICON, DestroyIcon>;
using OwnedMemoryDc = OwnedHandle<HDC, DeleteDC>;

// A device context's state (clipping, modes, selections) put back when
// this goes out of scope.
class SavedDcState
{
public:
    explicit SavedDcState(HDC dc)
        : m_dc(dc)
        , m_saved(SaveDC(dc))
    {
    }
    ~SavedDcState() { RestoreDC(m_dc, m_saved); }
    SavedDcState(const SavedDcState&) = delete;
    SavedDcState& operator=(const SavedDcState&) = delete;

private:
    HDC m_dc;
    int m_saved;
};

} // namespace pilotedit::win32view
