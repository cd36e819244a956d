// Qt's application, with the last stop for exceptions: one that escapes an
// event handler is reported and goes no further. Qt Widgets is built
// without exception support, so unwinding through its frames would skip
// their cleanup.
#pragma once

#include <QApplication>

class QtApplication : public QApplication {
public:
    // Opens the display; when there is none, says so and exits.
    QtApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // The application's title, which screen readers read as its name. It is
    // not Qt's display name, which Qt would add to every window's title but
    // the main window's.
    void SetTitle(const QString& title) { title_ = title; }
    const QString& Title() const { return title_; }

private:
    bool iconGiven_ = false;
    QString title_;
};
