#include "vcl/Forms.h"

#include <QScopedValueRollback>
#include <QThreadPool>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

#include "vcl/Dialogs.h"

TApplication* Application = nullptr;

namespace {

// While the display is being opened, Qt reports a display it cannot reach
// as a fatal message and aborts. Say plainly what happened and exit instead.
void StartupMessageHandler(QtMsgType type, const QMessageLogContext& context,
                           const QString& message)
{
    if (type != QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
        return;
    }
    std::fprintf(stderr, "Cannot open a display (DISPLAY=\"%s\", WAYLAND_DISPLAY=\"%s\"), so no "
                         "window can be shown.\n",
                 qgetenv("DISPLAY").constData(), qgetenv("WAYLAND_DISPLAY").constData());
    std::fflush(stderr);
    std::_Exit(1);
}

int& BeforeOpeningDisplay(int& argc)
{
    qInstallMessageHandler(StartupMessageHandler);
    return argc;
}

}  // namespace

TForm::TForm(QWidget* parent) : TWinControl(parent) {}

void TForm::Close()
{
    close();
}

TApplication::TApplication(int& argc, char** argv) : QApplication(BeforeOpeningDisplay(argc), argv)
{
    qInstallMessageHandler(nullptr);
    Application = this;
    // Painting borrows threads from the global pool, and a new thread needs a
    // file descriptor for its event dispatcher (Qt aborts without one). Kept
    // instead of ending after 30 idle seconds, they are still there when the
    // process has run out of descriptors and the failure message is shown.
    QThreadPool::globalInstance()->setExpiryTimeout(-1);
}

TApplication::~TApplication()
{
    forms_.clear();
    Application = nullptr;
}

bool TApplication::DisplayAvailable(std::string& reason)
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return true;
    reason = "No display to show the window on: neither DISPLAY nor WAYLAND_DISPLAY is set. "
             "Start it from a graphical session.";
    return false;
}

void TApplication::Initialize()
{
    // Lets a desktop match the running window to its .desktop entry.
    setDesktopFileName(applicationName());
}

int TApplication::Run()
{
    if (forms_.empty())
        return 0;
    forms_.front()->show();
    return exec();
}

void TApplication::ShowException(const std::exception& error)
{
    ShowExceptionMessage(error.what());
}

void TApplication::ShowExceptionMessage(const std::string& message)
{
    // One box at a time: a handler failing again while its report is open
    // (a timer keeps firing) must not stack up boxes.
    if (showingException_) {
        std::fprintf(stderr, "%s\n", message.c_str());
        return;
    }
    const QScopedValueRollback<bool> showing(showingException_, true);
    ShowMessageBox(message, QMessageBox::Critical);
}

void TApplication::HandleException()
{
    std::string message = "An unknown error stopped the last action.";
    try {
        throw;
    } catch (const std::exception& error) {
        message = error.what();
    } catch (...) {
    }
    emit HandlerAborted();
    ShowExceptionMessage(message);
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        HandleException();
    }
    return false;
}

std::string TApplication::GetTitle() const
{
    return applicationDisplayName().toLocal8Bit().toStdString();
}

void TApplication::SetTitle(std::string title)
{
    setApplicationDisplayName(QString::fromLocal8Bit(title));
}
