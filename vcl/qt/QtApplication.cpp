#include "vcl/qt/QtApplication.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QThreadPool>
#include <QTimer>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include "vcl/Classes.h"
#include "vcl/qt/QtProgramIcon.h"
#include "vcl/qt/QtTabRowAccessible.h"
#include "vcl/qt/QtWidgets.h"

namespace {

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
    auto* window = dynamic_cast<QtFormWidget*>(object);
    return window ? new QAccessibleWidget(window, QAccessible::Window) : nullptr;
}

// Painting must not need a new thread: a thread needs a file descriptor for
// its event dispatcher, Qt aborts without one, and the process that has run
// out of descriptors still paints its window and the failure message. Qt 6.4
// paints with threads of the global pool, which are kept instead of ending
// after 30 idle seconds (below). Qt 6.8 paints with a pool of its own that
// no public call reaches, whose threads end alike; it is switched off, so its
// work is done on the painting thread. Set before the first paint, when Qt
// reads it.
void PaintWithoutNewThreads()
{
    qputenv("QT_NO_GUI_THREADPOOL", "1");
}

int& BeforeOpeningDisplay(int& argc)
{
    qInstallMessageHandler(StartupMessageHandler);
    PaintWithoutNewThreads();
    return argc;
}

}  // namespace

QtApplication::QtApplication(int& argc, char** argv) : QApplication(BeforeOpeningDisplay(argc), argv)
{
    qInstallMessageHandler(nullptr);
    // Qt 6.4's painting threads (see PaintWithoutNewThreads).
    QThreadPool::globalInstance()->setExpiryTimeout(-1);
    // Only closing the main form ends Run: a message box or a test's
    // window being the last one open must not.
    setQuitOnLastWindowClosed(false);
    InitProgramIconResource();
    QAccessible::installFactory(FormAccessible);
    QAccessible::installFactory(QtTabRowAccessible);
}

bool QtApplication::notify(QObject* receiver, QEvent* event)
{
    // Forms without an icon of their own take the application's, as in
    // the class library. It is handed over once the first window has
    // been drawn: set before, Qt converts every size of it twice while
    // making the window, which delayed its first map by some 3.5 ms.
    if (event->type() == QEvent::Expose && !iconGiven_) {
        iconGiven_ = true;
        QTimer::singleShot(0, this, [] { setWindowIcon(ProgramIcon()); });
    }
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // Reported as one from a handler the class library ran.
        if (const std::function<void()> report = EventExceptionReport())
            report();
        else
            std::fprintf(stderr, "An exception escaped an event handler.\n");
    }
    return false;
}
