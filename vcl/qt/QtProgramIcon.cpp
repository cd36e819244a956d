#include "vcl/qt/QtProgramIcon.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSize>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <cstring>
#include <iterator>

// The icon's resources live in this static library; outside any namespace,
// as Q_INIT_RESOURCE needs.
void QtInitProgramIconResource()
{
    Q_INIT_RESOURCE(vantrel);
}

namespace {

// The program's icon from pictures of fixed sizes in the resources, each
// read when asked for and not kept: Qt's own engine keeps every size it was
// asked for (the window manager's icon asks for all, 350 KiB of pixels).
// They are bare pixels, so no image format plugin or PNG decoder runs.
class ProgramIconEngine : public QIconEngine {
public:
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override
    {
        // The smallest picture at least as large, else the largest.
        const int wanted = std::max(size.width(), size.height());
        const auto found =
            std::find_if(std::begin(kSizes), std::end(kSizes), [&](int s) { return s >= wanted; });
        const int side = found != std::end(kSizes) ? *found : kSizes[std::size(kSizes) - 1];
        QImage image = Picture(side);
        if (image.isNull() || size.isEmpty())
            return QPixmap();
        if (image.size() != size)
            image = image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QPixmap pixmap = QPixmap::fromImage(std::move(image));
        if (mode != QIcon::Normal) {
            QStyleOption option;
            option.palette = QGuiApplication::palette();
            pixmap = QApplication::style()->generatedIconPixmap(mode, pixmap, &option);
        }
        return pixmap;
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const int side = std::min({size.width(), size.height(), kSizes[std::size(kSizes) - 1]});
        return QSize(side, side);
    }
    // The window system takes every size offered, at every start: the
    // 256-pixel one (256 KiB to the X server) added about 20 ms to it, so
    // it is drawn only when asked for.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (int side : kSizes)
            if (side <= kLargestOffered)
                sizes.append(QSize(side, side));
        return sizes;
    }
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("ProgramIconEngine"); }
    QIconEngine* clone() const override { return new ProgramIconEngine; }

private:
    // The bare pixels of one size (vcl/qt/icon/IconPixels.cpp), or a null
    // image if they are missing or of another size.
    static QImage Picture(int side)
    {
        QFile file(QStringLiteral(":/icons/vantrel-%1.argb").arg(side));
        if (!file.open(QIODevice::ReadOnly))
            return QImage();
        const QByteArray pixels = file.readAll();
        QImage image(side, side, QImage::Format_ARGB32);
        if (image.isNull() || pixels.size() != image.sizeInBytes())
            return QImage();
        std::memcpy(image.bits(), pixels.constData(), pixels.size());
        return image;
    }

    // The sizes drawn at build time (vcl/qt/CMakeLists.txt), ascending.
    static constexpr int kSizes[] = {VANTREL_ICON_SIZES};
    static constexpr int kLargestOffered = 128;
};

}  // namespace

QIcon QtProgramIcon()
{
    return QIcon(new ProgramIconEngine);
}
