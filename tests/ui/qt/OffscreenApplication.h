// The application object of a Qt test that makes its own: the window drawn
// off screen, so no display is needed, and the offscreen platform's notes
// kept out of the test's output.
#pragma once

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "vcl/Forms.h"

// Call before the application object is made.
inline void UseOffscreenPlatform()
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

// The offscreen platform says "does not support propagateSizeHints" each
// time a message box opens: noise that would bury the test's own output.
inline void QuietOffscreenNotes()
{
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (!message.contains(QLatin1String("does not support propagateSizeHints"))) {
            std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
        }
    });
}

// An application object for a forked child, which has no argv of its own.
class ChildApplication {
public:
    ChildApplication()
    {
        UseOffscreenPlatform();
        application_ = std::make_unique<TApplication>(argc_, argv_);
        QuietOffscreenNotes();
    }

private:
    int argc_ = 1;
    char name_[16] = "vantrel-test";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<TApplication> application_;
};
