// Writes the program's art as C++ for art_pixels.h: the window icon from
// its PNGs, smallest first, then the banner from its BMP. Run by the build:
//
//   art_pixels_tool OUTPUT.cpp ICON.png... BANNER.bmp
#include <QFile>
#include <QImage>
#include <QString>

#include <cstdio>

namespace {

// The image's pixels as one C array, eight a line.
QByteArray pixelArray(const QByteArray& name, const QByteArray& source, const QImage& image)
{
    // The source path goes in a comment line above the array. The array is written unsized, and
    // the generated file puts it inside an anonymous namespace.
    QByteArray out = "// " + source + "\nconst std::uint32_t " + name + "[] = {";
    // `column` runs on across rows, so a line break falls after every eighth pixel of the whole
    // image. In a 12-wide image, pixels 8 to 11 of row 0 share a line with pixels 0 to 3 of row 1.
    int column = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        // Each pixel is printed as eight zero-padded hex digits, so 0xff becomes 0x000000ff.
        for (int x = 0; x < image.width(); ++x, ++column)
            out += ((column % 8) == 0 ? "\n    0x" : " 0x") + QByteArray::number(row[x], 16).rightJustified(8, '0') + ',';
    }
    return out + "\n};\n";
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s OUTPUT.cpp ICON.png... BANNER.bmp\n", argv[0]);
        return 2;
    }
    QByteArray out = "// Written by art_pixels_tool while building; not to be edited.\n"
                     "#include \"art_pixels.h\"\n\n"
                     "namespace pilotedit::qtview {\n\nnamespace {\n";
    QByteArray icons = "const IconPixels kWindowIconPixels[] = {\n";
    // Every argument after the output file but before the last is an icon, taken in command-line
    // order. The last argument is always the banner, so `i + 1 < argc` stops one short of it.
    for (int i = 2; i + 1 < argc; ++i) {
        // Converting a null image gives a null image, so a file that fails to load or decode is
        // caught by the `isNull` check below.
        const QImage image = QImage(QString::fromLocal8Bit(argv[i]), "PNG").convertToFormat(QImage::Format_ARGB32);
        if (image.isNull() || image.width() != image.height()) {
            std::fprintf(stderr, "%s: not a square PNG\n", argv[i]);
            return 1;
        }
        // The array names follow the argument position (kIcon0, kIcon1, …), so each icon keeps a
        // distinct name.
        const QByteArray name = "kIcon" + QByteArray::number(i - 2);
        out += pixelArray(name, argv[i], image);
        icons += "    {" + QByteArray::number(image.width()) + ", " + name + "},\n";
    }
    const char* bannerPath = argv[argc - 1];
    const QImage banner(QString::fromLocal8Bit(bannerPath), "BMP");
    if (banner.isNull() || banner.hasAlphaChannel()) {
        std::fprintf(stderr, "%s: not a BMP without transparency\n", bannerPath);
        return 1;
    }
    // Converting to Format_RGB32 makes every pixel's top byte 0xff, as art_pixels.h describes.
    out += pixelArray("kBanner", bannerPath, banner.convertToFormat(QImage::Format_RGB32));
    // The icon table and kBannerPixels are written after the anonymous namespace closes. This
    // gives them the external linkage their extern declarations expect.
    out += "} // namespace\n\n" + icons + "};\n\nconst BannerPixels kBannerPixels = {"
        + QByteArray::number(banner.width()) + ", " + QByteArray::number(banner.height())
        + ", kBanner};\n\n} // namespace pilotedit::qtview\n";

    QFile file(QString::fromLocal8Bit(argv[1]));
    // A short write counts as a failure, as does a failed open.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(out) != out.size()) {
        std::fprintf(stderr, "%s: cannot write\n", argv[1]);
        return 1;
    }
    return 0;
}
