// Build-time tool: turns one PNG of the icon into its bare 32-bit ARGB
// pixels (QImage::Format_ARGB32, rows top to bottom, the build machine's
// byte order), so that the program reads its icon without a PNG decoder.
//   icon_pixels IN.png OUT.argb SIDE
#include <QImage>
#include <QSaveFile>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: icon_pixels IN.png OUT.argb SIDE\n");
        return 2;
    }
    const int side = std::atoi(argv[3]);
    const QImage image = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_ARGB32);
    if (image.isNull() || image.width() != side || image.height() != side) {
        std::fprintf(stderr, "icon_pixels: %s is not a readable %dx%d picture\n", argv[1], side, side);
        return 1;
    }
    // Written whole or not at all, so a failed build leaves no short file.
    QSaveFile out(QString::fromLocal8Bit(argv[2]));
    bool written = out.open(QIODevice::WriteOnly);
    for (int y = 0; written && y < side; ++y) {
        const auto* row = reinterpret_cast<const char*>(image.constScanLine(y));
        written = out.write(row, qint64(side) * 4) == qint64(side) * 4;
    }
    if (!written || !out.commit()) {
        std::fprintf(stderr, "icon_pixels: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
