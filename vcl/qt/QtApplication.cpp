#include "vcl/qt/QtApplication.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QRegularExpression>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>
#include <QtGlobal>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "vcl/Classes.h"
#include "vcl/qt/QtComboBoxAccessible.h"
#include "vcl/qt/QtListAccessible.h"
#include "vcl/qt/QtProgramIcon.h"
#include "vcl/qt/QtTabRowAccessible.h"
#include "vcl/qt/QtWidgets.h"

namespace {

// What the libraries write to stderr while the display is being opened is
// kept back: when the display cannot be opened, Qt and libwayland explain
// each platform they tried, and the last of them is not the one that tells
// the user what to do. Shown as it came once the display is open.
class StartupOutput {
public:
    void Hold()
    {
        std::fflush(stderr);
        held_ = std::tmpfile();
        saved_ = held_ ? dup(STDERR_FILENO) : -1;
        if (saved_ < 0 || dup2(fileno(held_), STDERR_FILENO) < 0)
            Forget();
    }

    // The text held back; stderr is the user's again.
    QByteArray Release()
    {
        if (!held_)
            return {};
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        QByteArray text;
        std::rewind(held_);
        char chunk[4096];
        for (size_t read; (read = std::fread(chunk, 1, sizeof chunk, held_)) > 0;)
            text.append(chunk, static_cast<qsizetype>(read));
        Forget();
        return text;
    }

private:
    void Forget()
    {
        if (saved_ >= 0)
            close(saved_);
        if (held_)
            std::fclose(held_);
        saved_ = -1;
        held_ = nullptr;
    }

    std::FILE* held_ = nullptr;
    int saved_ = -1;
};

// Qt's message handler is a plain function, so what it needs lives here.
StartupOutput& HeldStartupOutput()
{
    static StartupOutput output;
    return output;
}

// The platform plugins Qt names in `said` with `how`, in the order it tried them.
QStringList PluginsNamed(const QString& said, const QString& how)
{
    QStringList plugins;
    const QRegularExpression pattern(
        QStringLiteral("Could not %1 the Qt platform plugin \"([^\"]*)\"").arg(how));
    for (auto match = pattern.globalMatch(said); match.hasNext();)
        plugins << match.next().captured(1);
    return plugins;
}

QString Quoted(const char* variable)
{
    return QStringLiteral("%1=\"%2\"").arg(QLatin1String(variable), qEnvironmentVariable(variable));
}

// What kept one display from opening: unset, or nothing answering there.
QString DisplayFault(const char* variable, const char* system)
{
    if (qEnvironmentVariableIsEmpty(variable))
        return QStringLiteral("%1 is not set (%2)").arg(QLatin1String(variable), QLatin1String(system));
    return QStringLiteral("nothing answers at %1 (%2)").arg(Quoted(variable), QLatin1String(system));
}

// The displays behind the platforms that were found but could not start,
// in the order they were tried.
QStringList DisplayFaults(const QStringList& failedPlatforms)
{
    QStringList faults;
    for (const QString& platform : failedPlatforms) {
        const QString fault = platform == QStringLiteral("xcb") ? DisplayFault("DISPLAY", "X11")
                              : platform.startsWith(QStringLiteral("wayland"))
                                  ? DisplayFault("WAYLAND_DISPLAY", "Wayland")
                                  : QString();
        if (!fault.isEmpty() && !faults.contains(fault))
            faults << fault;
    }
    return faults;
}

// What to do when the platform Qt tried is the wrong one.
QString PlatformAdvice(const QString& otherwise)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return otherwise;
    return Quoted("QT_QPA_PLATFORM") + QStringLiteral(" chose what to try: unset it to let Qt choose.");
}

// One line on why the display could not be opened and what to do, from what
// Qt said while trying (`said`) and its last word (`fatal`).
QString StartupFailure(const QString& said, const QString& fatal)
{
    const QStringList failed = PluginsNamed(said, QStringLiteral("load"));
    const QStringList missing = PluginsNamed(said, QStringLiteral("find"));
    QString installed = fatal.section(QStringLiteral("Available platform plugins are:"), 1).trimmed();
    if (installed.endsWith(QLatin1Char('.')))
        installed.chop(1);

    if (const QStringList faults = DisplayFaults(failed); !faults.isEmpty()) {
        QString line = QStringLiteral("Cannot open a display: %1.").arg(faults.join(QStringLiteral("; ")));
        if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && !installed.isEmpty() &&
            !installed.contains(QStringLiteral("wayland")))
            line += QStringLiteral(
                " Qt's Wayland platform plugin is not installed (Debian: qt6-wayland): install it to "
                "use the Wayland display.");
        return line + QLatin1Char(' ') +
               PlatformAdvice(QStringLiteral("Start Vantrel from a graphical session, or set DISPLAY or "
                                             "WAYLAND_DISPLAY to a running one."));
    }
    if (!missing.isEmpty() && failed.isEmpty())
        return QStringLiteral(
                   "Qt has no platform plugin \"%1\" (chosen by QT_QPA_PLATFORM or -platform); the "
                   "installed ones are %2. Choose one of those, or unset QT_QPA_PLATFORM to let Qt choose.")
            .arg(missing.join(QStringLiteral("\", \"")), installed);
    QString why = failed.isEmpty()
                      ? fatal.section(QLatin1Char('\n'), 0, 0).trimmed()
                      : QStringLiteral("\"%1\" did not start").arg(failed.join(QStringLiteral("\", \"")));
    while (why.endsWith(QLatin1Char('.')) || why.endsWith(QLatin1Char('!')))
        why.chop(1);
    return QStringLiteral("Qt's platform could not start: %1. ").arg(why) +
           PlatformAdvice(QStringLiteral("Start Vantrel from a graphical session."));
}

// While the display is being opened, Qt reports a display it cannot reach
// as a fatal message and aborts. Say in one line what is wrong and what to
// do, and exit instead.
void StartupMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
        return;
    }
    const QString said = QString::fromLocal8Bit(HeldStartupOutput().Release());
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name,
                 qPrintable(StartupFailure(said, message)));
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

// The application as screen readers list it, named by its title.
class QtApplicationAccessibleObject : public QAccessibleApplication {
public:
    QString text(QAccessible::Text kind) const override
    {
        auto* application = dynamic_cast<QtApplication*>(QCoreApplication::instance());
        if (kind == QAccessible::Name && application && !application->Title().isEmpty())
            return application->Title();
        return QAccessibleApplication::text(kind);
    }
};

QAccessibleInterface* ApplicationAccessible(const QString&, QObject* object)
{
    return object && object == QCoreApplication::instance() ? new QtApplicationAccessibleObject : nullptr;
}

// A paint box is a picture, read by its name and description.
QAccessibleInterface* PaintBoxAccessible(const QString&, QObject* object)
{
    auto* box = dynamic_cast<QtPaintBoxWidget*>(object);
    return box ? new QAccessibleWidget(box, QAccessible::Graphic) : nullptr;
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
    HeldStartupOutput().Hold();
    qInstallMessageHandler(StartupMessageHandler);
    PaintWithoutNewThreads();
    return argc;
}

}  // namespace

QtApplication::QtApplication(int& argc, char** argv) : QApplication(BeforeOpeningDisplay(argc), argv)
{
    qInstallMessageHandler(nullptr);
    const QByteArray held = HeldStartupOutput().Release();
    std::fwrite(held.constData(), 1, static_cast<size_t>(held.size()), stderr);
    // Qt 6.4's painting threads (see PaintWithoutNewThreads).
    QThreadPool::globalInstance()->setExpiryTimeout(-1);
    // Only closing the main form ends Run: a message box or a test's
    // window being the last one open must not.
    setQuitOnLastWindowClosed(false);
    QtInitProgramIconResource();
    QAccessible::installFactory(ApplicationAccessible);
    QAccessible::installFactory(FormAccessible);
    QAccessible::installFactory(PaintBoxAccessible);
    QAccessible::installFactory(QtComboBoxAccessible);
    QAccessible::installFactory(QtTabRowAccessible);
    QAccessible::installFactory(QtListAccessible);
}

bool QtApplication::notify(QObject* receiver, QEvent* event)
{
    // Forms without an icon of their own take the application's, as in
    // the class library. It is handed over once the first window has
    // been drawn: set before, Qt converts every size of it twice while
    // making the window, which delayed its first map by some 3.5 ms.
    if (event->type() == QEvent::Expose && !iconGiven_) {
        iconGiven_ = true;
        QTimer::singleShot(0, this, [] { setWindowIcon(QtProgramIcon()); });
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
