// The window tests' support on Qt: modal boxes are found as the active modal
// widget and answered with their OK button; "on screen" is Qt's exposure.
#include "WindowTestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "vcl/Forms.h"
#include "vcl/qt/QtWidgetOf.h"

namespace {

struct QtModalWatch : QObject, ModalAnswerer::Watch {
    QtModalWatch() : timerId(startTimer(5)) {}
    ~QtModalWatch() override { killTimer(timerId); }

    void timerEvent(QTimerEvent* event) override
    {
        if (event->timerId() != timerId)
            return;
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || std::count(answered.begin(), answered.end(), box))
            return;
        answered.push_back(box);
        // Any other visible top-level window that is no dialog is a form.
        bool formShown = false;
        for (QWidget* window : QApplication::topLevelWidgets())
            formShown |= window != box && window->isVisible() && !qobject_cast<QDialog*>(window);
        seen.push_back({box->windowTitle().toStdString(), box->text().toStdString(), formShown});
        // Answered from the box's own event loop, so that a box opened
        // meanwhile is seen and answered too.
        QTimer::singleShot(0, this, [this, answering = QPointer<QMessageBox>(box)] {
            if (whileOpen)
                whileOpen();
            if (answering)
                answering->button(QMessageBox::Ok)->click();
        });
    }

    std::vector<QPointer<QMessageBox>> answered;
    int timerId;
};

}  // namespace

std::unique_ptr<ModalAnswerer::Watch> WatchModalBoxes()
{
    return std::make_unique<QtModalWatch>();
}

void DeliverPending()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QTest::qWait(20);
}

void ShowAndSettle(TForm& form)
{
    form.Show();
    if (!QTest::qWaitForWindowExposed(QtWidgetOf(form)))
        throw std::runtime_error("the form never became exposed");
    Settle();
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs)
{
    return QTest::qWaitFor(done, timeoutMs);
}
