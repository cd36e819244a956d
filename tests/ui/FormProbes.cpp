/*
 * Finds the form's Qt widgets by object name and reads their state straight from models and tab
 * flags, throwing when a name is not found. Settle runs the event loop so that those reads see
 * finished layouts, and ShowAndSettle adds the wait for exposure before it. The message box
 * answerer polls with a timer, because a modal box holds up the code that opened it while its own
 * event loop keeps delivering timer events.
 */
#include "FormProbes.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>

#include <algorithm>
#include <stdexcept>

namespace {

QListView& ListNamed(const QWidget& form, const char* listName)
{
    auto* list = form.findChild<QListView*>(listName);
    if (!list)
        throw std::runtime_error(std::string("no list box named ") + listName);
    return *list;
}

}  // namespace

QWidget& Viewport(const QWidget& form, const char* listName)
{
    return *ListNamed(form, listName).viewport();
}

Lines ShownLines(const QWidget& form, const char* listName)
{
    return LinesOf(ListNamed(form, listName));
}

Lines LinesOf(const QListView& list)
{
    const QAbstractItemModel* model = list.model();
    Lines lines;
    for (int row = 0; row < model->rowCount(); ++row)
        lines.push_back(model->index(row, 0).data().toString().toStdString());
    return lines;
}

bool TabShown(const QWidget& form, int page)
{
    const auto* pages = form.findChild<QTabWidget*>("PageControl1");
    if (!pages)
        throw std::runtime_error("no page control named PageControl1");
    // Pages count from 1 and Qt's tabs from 0, so page 9 is tab 8.
    return pages->isTabVisible(page - 1);
}

std::vector<int> ShownInterfaceTabs(const QWidget& form)
{
    std::vector<int> shown;
    for (int page = 1; page <= 8; ++page) {
        if (TabShown(form, page))
            shown.push_back(page);
    }
    return shown;
}

void Settle()
{
    // Twice: what the first round delivers may post more (a layout, then its paint).
    for (int round = 0; round < 2; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qWait(20);
    }
}

void ShowAndSettle(QWidget& form)
{
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        throw std::runtime_error("the form never became exposed");
    Settle();
}

PaintCounter::PaintCounter(QWidget& widget)
{
    widget.installEventFilter(this);
}

bool PaintCounter::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::Paint)
        ++paints;
    // False passes the event on, so the widget still paints as usual.
    return false;
}

MessageBoxAnswerer::MessageBoxAnswerer(std::function<void()> whileOpen)
    : whileOpen_(std::move(whileOpen)), timerId_(startTimer(5))
{
}

MessageBoxAnswerer::~MessageBoxAnswerer()
{
    killTimer(timerId_);
}

void MessageBoxAnswerer::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != timerId_)
        return;
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // The timer goes on ticking while a box waits for its answer, so a box already noted is
    // skipped and gets one entry in `seen`. The QPointers become null when their box is destroyed,
    // so a later box at the same address still counts as new.
    if (!box || !box->isVisible() || std::count(answered_.begin(), answered_.end(), box))
        return;
    answered_.push_back(box);
    bool mainWindowShown = false;
    for (QWidget* window : QApplication::topLevelWidgets())
        mainWindowShown |= window != box && window->isVisible() && qobject_cast<TForm*>(window);
    seen.push_back({box->windowTitle().toStdString(), box->text().toStdString(), mainWindowShown});
    // Answered from the box's own event loop, so that a box opened meanwhile
    // is seen and answered too.
    QTimer::singleShot(0, this, [this, answering = QPointer<QMessageBox>(box)] {
        if (whileOpen_)
            whileOpen_();
        // `whileOpen_` may run for long enough that the box is closed and destroyed, which the
        // QPointer shows as null.
        if (answering)
            answering->button(QMessageBox::Ok)->click();
    });
}

void Refill(TListBox& list, const Lines& lines)
{
    // The bracket makes clearing and adding one update, however many lines there are.
    list.Items.BeginUpdate();
    list.Clear();
    for (const std::string& line : lines)
        list.Items.Add(line);
    list.Items.EndUpdate();
}
