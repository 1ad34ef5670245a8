#pragma once

#include <QByteArray>
#include <QtGlobal>

// What the window's art relies on from a BMP file's headers, read straight
// from the bytes so that a test sees the file as written, not as decoded.
struct BmpHeader
{
    QByteArray magic;
    quint32 width = 0;
    quint32 height = 0;
    quint16 bitsPerPixel = 0;
    quint32 compression = 0;
};

inline BmpHeader bmpHeader(const QByteArray& bmp)
{
    BmpHeader header;
    if (bmp.size() < 34)
        return header;
    auto u16 = [&](int at) { return quint16(quint8(bmp[at]) | quint8(bmp[at + 1]) << 8); };
    auto u32 = [&](int at) { return quint32(u16(at)) | quint32(u16(at + 2)) << 16; };
    header.magic = bmp.left(2);
    header.width = u32(18);
    header.height = u32(22);
    header.bitsPerPixel = u16(28);
    header.compression = u32(30);
    return header;
}
