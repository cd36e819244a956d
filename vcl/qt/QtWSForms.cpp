// The application object and forms on Qt: the message loop, message boxes,
// the exception backstop and top-level windows.
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFont>
#include <QIcon>
#include <QIconEngine>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>
#include <QSize>
#include <QStyle>
#include <QStyleOption>
#include <QThreadPool>
#include <QTimer>
#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "vcl/qt/QtWSControls.h"

// The icon's resources live in this static library; outside any namespace,
// as Q_INIT_RESOURCE needs.
static void InitIconResource()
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
        const auto found = std::find_if(std::begin(kSizes), std::end(kSizes), [&](int s) { return s >= wanted; });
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

// While the display is being opened, Qt reports a display it cannot reach
// as a fatal message and aborts. Say plainly what happened and exit instead.
void StartupMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
        return;
    }
    std::fprintf(stderr,
                 "Cannot open a display (DISPLAY=\"%s\", WAYLAND_DISPLAY=\"%s\"), so no "
                 "window can be shown.\n",
                 qgetenv("DISPLAY").constData(), qgetenv("WAYLAND_DISPLAY").constData());
    // Qt's own message lists the platform plugins it found.
    const QString found = message.section(QStringLiteral("Available platform plugins are:"), 1);
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && !found.isEmpty() &&
        !found.contains(QStringLiteral("wayland")))
        std::fprintf(stderr, "Qt's Wayland platform plugin is not installed (Debian: qt6-wayland).\n");
    std::fflush(stderr);
    std::_Exit(1);
}

// A form is a top-level window. Qt describes a plain QWidget as a client
// area (AT-SPI "filler"), so a screen reader would not announce the window
// as a frame with its title. Asked only while an assistive tool listens.
QAccessibleInterface* FormAccessible(const QString&, QObject* object)
{
    auto* window = dynamic_cast<QtFormWindow*>(object);
    return window ? new QAccessibleWidget(window, QAccessible::Window) : nullptr;
}

int& BeforeOpeningDisplay(int& argc)
{
    qInstallMessageHandler(StartupMessageHandler);
    return argc;
}

// Qt's application, with the last stop for exceptions: one that escapes an
// event handler is reported and goes no further. Qt Widgets is built
// without exception support, so unwinding through its frames would skip
// their cleanup.
class QtApplication : public QApplication {
public:
    QtApplication(int& argc, char** argv) : QApplication(BeforeOpeningDisplay(argc), argv)
    {
        qInstallMessageHandler(nullptr);
        // Painting borrows threads from the global pool, and a new thread
        // needs a file descriptor for its event dispatcher (Qt aborts
        // without one). Kept instead of ending after 30 idle seconds, they
        // are still there when the process has run out of descriptors and
        // the failure message is shown.
        QThreadPool::globalInstance()->setExpiryTimeout(-1);
        // Only closing the main form ends Run: a message box or a test's
        // window being the last one open must not.
        setQuitOnLastWindowClosed(false);
        InitIconResource();
        QAccessible::installFactory(FormAccessible);
    }

    bool notify(QObject* receiver, QEvent* event) override
    {
        // Forms without an icon of their own take the application's, as in
        // the class library. It is handed over once the first window has
        // been drawn: set before, Qt converts every size of it twice while
        // making the window, which delayed its first map by some 3.5 ms.
        if (event->type() == QEvent::Expose && !iconGiven_) {
            iconGiven_ = true;
            QTimer::singleShot(0, this, [] { setWindowIcon(QIcon(new ProgramIconEngine)); });
        }
        try {
            return QApplication::notify(receiver, event);
        } catch (...) {
            if (::Application)
                ::Application->HandleException();
            else
                std::fprintf(stderr, "An exception escaped an event handler.\n");
        }
        return false;
    }

private:
    bool iconGiven_ = false;
};

class QtWSApplication : public TWSApplication {
public:
    QtWSApplication(int& argc, char** argv) : application_(argc, argv) {}

    void Initialize() override
    {
        // Lets a desktop match the running window to its .desktop entry,
        // which is named after the application's id.
        application_.setDesktopFileName(QStringLiteral(VANTREL_APP_ID));
    }

    void SetTitle(const std::string& title) override
    {
        QApplication::setApplicationDisplayName(ToQt(title));
    }

    int Run(TWSForm& mainForm) override
    {
        auto* window = dynamic_cast<QtFormWindow*>(WidgetOf(&mainForm));
        if (!window)
            return 0;
        window->endsRun = true;
        window->show();
        const int code = QApplication::exec();
        window->endsRun = false;
        return code;
    }

    void ProcessMessages() override { QCoreApplication::processEvents(); }

    void MessageBox(const std::string& caption, const std::string& text, TMsgDlgType type) override
    {
        QMessageBox box(type == mtError ? QMessageBox::Critical : QMessageBox::NoIcon, ToQt(caption),
                        ToQt(text), QMessageBox::Ok);
        box.exec();
    }

private:
    QtApplication application_;
};

class QtWSForm : public QtWinControlHandle<TWSForm, QtFormWindow> {
public:
    explicit QtWSForm(TForm& form) : QtWinControlHandle(new QtFormWindow(form)) {}

    // The outer frame on the screen; its size less the frame is the client
    // area (no frame before a window manager has put one around it).
    void SetBounds(const TBounds& bounds) override
    {
        const QSize frame = widget_->frameGeometry().size() - widget_->size();
        widget_->move(bounds.Left, bounds.Top);
        widget_->resize(std::max(0, bounds.Width - frame.width()),
                        std::max(0, bounds.Height - frame.height()));
    }
    TBounds GetBounds() const override
    {
        const QRect frame = widget_->frameGeometry();
        return {frame.x(), frame.y(), frame.width(), frame.height()};
    }
    void SetText(const std::string& text) override { widget_->setWindowTitle(ToQt(text)); }

    void SetClientSize(TClientSize size) override { widget_->resize(size.Width, size.Height); }
    void SetMinClientSize(TClientSize size) override
    {
        widget_->setMinimumSize(size.Width, size.Height);
    }
    void SetFont(const std::string& name, int height) override
    {
        // A negative height is the character height in pixels at 96 dpi.
        QFont font(ToQt(name));
        font.setPointSize(std::max(1, (std::abs(height) * 72 + 48) / 96));
        widget_->setFont(font);
    }
    void Show() override { widget_->show(); }
    void Close() override { widget_->close(); }
    bool Showing() const override { return widget_->isVisible(); }
};

}  // namespace

void QtFormWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (owner_)
        RunHandler([this] { owner_->Resized(); });
}

void QtFormWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (endsRun && event->isAccepted())
        QCoreApplication::exit(0);
}

bool WSDisplayAvailable(std::string& reason)
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return true;
    reason = "No display to show the window on: neither DISPLAY nor WAYLAND_DISPLAY is set. "
             "Start it from a graphical session.";
    return false;
}

std::unique_ptr<TWSApplication> CreateWSApplication(TApplication&, int& argc, char** argv)
{
    return std::make_unique<QtWSApplication>(argc, argv);
}

std::unique_ptr<TWSForm> CreateWSForm(TForm& form)
{
    return std::make_unique<QtWSForm>(form);
}
