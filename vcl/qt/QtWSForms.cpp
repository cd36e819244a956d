// The handles of the application object and forms on Qt: the message
// loop, message boxes and top-level windows.
#include <QApplication>
#include <QClipboard>
#include <QFont>
#include <QMessageBox>
#include <QtGlobal>

#include <algorithm>
#include <cstdlib>

#include "vcl/Forms.h"
#include "vcl/qt/QtApplication.h"
#include "vcl/qt/QtWSControls.h"
#include "vcl/qt/QtWidgets.h"

namespace {

class TQtWSApplication : public TWSApplication {
public:
    TQtWSApplication(int& argc, char** argv) : application_(argc, argv) {}

    void Initialize() override
    {
        // Lets a desktop match the running window to its .desktop entry,
        // which is named after the application's id.
        application_.setDesktopFileName(QStringLiteral(VANTREL_APP_ID));
    }

    void SetTitle(const std::string& title) override { application_.SetTitle(ToQt(title)); }

    int Run(TWSForm& mainForm) override
    {
        auto* window = dynamic_cast<QtFormWidget*>(QtWidgetOfHandle(&mainForm));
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

    // Lines apart by LF, as the class library has them.
    void SetClipboardText(const std::string& text) override
    {
        QGuiApplication::clipboard()->setText(ToQt(text), QClipboard::Clipboard);
    }
    std::string ClipboardText() const override
    {
        return QGuiApplication::clipboard()->text(QClipboard::Clipboard).toLocal8Bit().toStdString();
    }

private:
    QtApplication application_;
};

class TQtWSForm : public TQtWSWinControl<TWSForm, QtFormWidget> {
public:
    explicit TQtWSForm(TForm& form) : TQtWSWinControl(new QtFormWidget(form)) {}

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
    void SetMinClientSize(TClientSize size) override { widget_->setMinimumSize(size.Width, size.Height); }
    void SetFont(const std::string& name, int height) override
    {
        // A negative height is the character height in pixels at 96 dpi.
        QFont font(ToQt(name));
        font.setPointSize(std::max(1, (std::abs(height) * 72 + 48) / 96));
        widget_->setFont(font);
    }
    // A form shown at the user's asking takes the keyboard, where no window
    // manager gives it.
    void Show() override
    {
        if (widget_->isVisible()) {
            widget_->setWindowState(widget_->windowState() & ~Qt::WindowMinimized);
            widget_->raise();
        } else {
            widget_->show();
        }
        widget_->activateWindow();
    }
    void Close() override { widget_->close(); }
    bool Showing() const override { return widget_->isVisible(); }
};

}  // namespace

bool WSDisplayAvailable(std::string& reason)
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return true;
    reason =
        "No display to show the window on: neither DISPLAY nor WAYLAND_DISPLAY is set. "
        "Start it from a graphical session.";
    return false;
}

std::unique_ptr<TWSApplication> CreateWSApplication(TApplication&, int& argc, char** argv)
{
    return std::make_unique<TQtWSApplication>(argc, argv);
}

std::unique_ptr<TWSForm> CreateWSForm(TForm& form)
{
    return std::make_unique<TQtWSForm>(form);
}
