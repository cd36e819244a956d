// The application object and the form.
#pragma once

#include <QApplication>

#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "vcl/Controls.h"
#include "vcl/Property.h"

class TForm : public TWinControl {
    Q_OBJECT
public:
    explicit TForm(QWidget* parent = nullptr);

    void Close();
};

class TApplication : public QApplication {
    Q_OBJECT
public:
    // Opens the display; a display that cannot be opened ends the process
    // with a message on stderr and exit code 1.
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    // Whether a window can be opened at all; if not, `reason` says why. The
    // check runs before the application object exists.
    static bool DisplayAvailable(std::string& reason);

    void Initialize();

    // Creates a form owned by the application; the first one is the main
    // form, whose closing ends Run.
    template <class Form, class... Args>
    void CreateForm(Form*& form, Args&&... args)
    {
        auto created = std::make_unique<Form>(std::forward<Args>(args)...);
        form = created.get();
        forms_.push_back(std::move(created));
    }

    // Shows the main form and runs the message loop until it closes.
    int Run();

    // Reports an exception in a modal box and lets the program go on.
    void ShowException(const std::exception& error);

    // Reports the exception being handled; call it from a catch block.
    void HandleException();

    // An exception that escapes an event handler ends up here.
    bool notify(QObject* receiver, QEvent* event) override;

private:
    std::string GetTitle() const;
    void SetTitle(std::string title);
    void ShowExceptionMessage(const std::string& message);

public:
    // Caption of the application's message boxes.
    TProperty<TApplication, std::string, &TApplication::GetTitle, &TApplication::SetTitle> Title{
        this};

signals:
    // An exception left a handler; update brackets it left open are closed.
    void HandlerAborted();

private:
    std::vector<std::unique_ptr<TForm>> forms_;
    bool showingException_ = false;
};

// The one application object, set while it exists.
extern TApplication* Application;

// Runs an event handler. An exception it throws is reported by the
// application and goes no further: Qt Widgets is built without exception
// support, so unwinding through its frames would skip their cleanup.
template <class Handler>
void RunHandler(Handler&& handler)
{
    try {
        handler();
    } catch (...) {
        if (!Application)
            throw;
        Application->HandleException();
    }
}
