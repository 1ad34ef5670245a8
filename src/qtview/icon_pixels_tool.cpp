// Writes the window icon's pixels as C++ for window_icon_pixels.h, from
// the PNGs, smallest first. Run by the build:
//
//   icon_pixels_tool OUTPUT.cpp ICON.png...
#include <QFile>
#include <QImage>
#include <QString>

#include <cstdio>

int main(int argc, char* argv[])
{
    // The output file and at least one icon are needed.
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTPUT.cpp ICON.png...\n", argv[0]);
        return 2;
    }
    QByteArray out = "// Written by icon_pixels_tool while building; not to be edited.\n"
                     "#include \"window_icon_pixels.h\"\n\n"
                     "namespace pilotedit::qtview {\n\nnamespace {\n";
    QByteArray table = "const IconPixels kWindowIconPixels[] = {\n";
    // Every argument after the output file is an icon, in command-line order.
    for (int i = 2; i < argc; ++i) {
        const QImage image = QImage(QString::fromLocal8Bit(argv[i]), "PNG")
                                 .convertToFormat(QImage::Format_ARGB32);
        if (image.isNull() || image.width() != image.height()) {
            std::fprintf(stderr, "%s: not a square PNG\n", argv[i]);
            return 1;
        }
        // Array names follow the argument position: kPixels0, kPixels1, and so on.
        const QByteArray name = "kPixels" + QByteArray::number(i - 2);
        out += "// " + QByteArray(argv[i]) + "\nconst std::uint32_t " + name + "[] = {";
        for (int y = 0; y < image.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            // Here `x` restarts on each row, so every row begins a new line. A 32-pixel icon row
            // fills four lines of eight.
            for (int x = 0; x < image.width(); ++x)
                out += ((x % 8) == 0 ? "\n    0x" : " 0x") + QByteArray::number(row[x], 16).rightJustified(8, '0') + ',';
        }
        out += "\n};\n";
        table += "    {" + QByteArray::number(image.width()) + ", " + name + "},\n";
    }
    // The table is written after the anonymous namespace closes, so it is visible outside the
    // generated file.
    out += "} // namespace\n\n" + table + "};\n\n} // namespace pilotedit::qtview\n";

    QFile file(QString::fromLocal8Bit(argv[1]));
    // A failed open or a short write leaves exit status 1.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(out) != out.size()) {
        std::fprintf(stderr, "%s: cannot write\n", argv[1]);
        return 1;
    }
    return 0;
}
