/*
 * Reads what a list box's Qt view and an open popup menu hold, and sends clicks and keys to the
 * top-level window, so that Qt's own routing picks the widget that gets them. ShownLines and
 * Viewport reach the view through ViewOf, which throws if there is none. MenuAnswerer polls on a
 * timer, records each new popup in `seen`, then calls its answer on a later pass of the event
 * loop; CloseWithEscape and the function ClickEntry returns fit as that answer.
 */
#include "QtProbes.h"

#include <QAbstractItemModel>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>
#include <QWindow>

#include <algorithm>

#include <stdexcept>
#include <utility>

#include "vcl/qt/QtWidgetOf.h"

QListView& ViewOf(const TListBox& list)
{
    auto* view = QtWidgetAs<QListView>(list);
    if (!view)
        throw std::runtime_error("list box " + list.Name + " has no view");
    return *view;
}

Lines ShownLines(const TListBox& list)
{
    const QAbstractItemModel* model = ViewOf(list).model();
    Lines lines;
    for (int row = 0; row < model->rowCount(); ++row)
        lines.push_back(model->index(row, 0).data().toString().toStdString());
    return lines;
}

Lines ShownText(const Lines& lines)
{
    Lines shown;
    // The size is passed along, so a zero byte inside a line does not cut it short.
    for (const std::string& line : lines)
        shown.push_back(
            QString::fromLocal8Bit(line.data(), static_cast<qsizetype>(line.size())).toStdString());
    return shown;
}

QWidget& Viewport(const TListBox& list)
{
    return *ViewOf(list).viewport();
}

ListHost::ListHost(int width, int height) : list(new TListBox(&form))
{
    form.ClientWidth = width;
    form.ClientHeight = height;
    list->Parent = &form;
    list->Align = alClient;
    list->Name = "List";
}

void ClickAt(QWidget& widget, Qt::MouseButton button, QPoint at)
{
    QWindow* window = widget.window()->windowHandle();
    if (!window)
        throw std::runtime_error("a click on a widget whose window is not shown");
    // Goes through screen coordinates because the widget may sit anywhere in its window: for one
    // at (10, 30), a click at (5, 5) reaches the window at (15, 35).
    QTest::mouseClick(window, button, Qt::NoModifier, window->mapFromGlobal(widget.mapToGlobal(at)));
}

void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget* focus = QApplication::focusWidget();
    QWindow* window = focus ? focus->window()->windowHandle() : nullptr;
    if (!window)
        throw std::runtime_error("a key with no widget in focus");
    QTest::keyClick(window, key, modifiers);
}

MenuAnswerer::MenuAnswerer(std::function<void(QMenu&)> answer)
    : answer_(std::move(answer)), timerId_(startTimer(5))
{
}

MenuAnswerer::~MenuAnswerer()
{
    killTimer(timerId_);
}

void MenuAnswerer::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != timerId_)
        return;
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    // A menu stays open over many 5 ms ticks, so one already answered is skipped. The QPointers
    // turn null when a menu is deleted, so a new one at the same address still counts as new.
    if (!menu || !menu->isVisible() || std::count(answered_.begin(), answered_.end(), menu))
        return;
    answered_.emplace_back(menu);
    Seen shown;
    for (const QAction* action : menu->actions()) {
        QString shownText = action->text();
        if (!action->shortcut().isEmpty())
            shownText += QLatin1Char('\t') + action->shortcut().toString(QKeySequence::NativeText);
        const std::string text = action->isSeparator() ? "-" : shownText.toStdString();
        shown.entries.push_back(action->isEnabled() || action->isSeparator() ? text : text + " (disabled)");
    }
    shown.topLeft = menu->geometry().topLeft();
    if (QAccessibleInterface* read = QAccessible::queryAccessibleInterface(menu)) {
        for (int i = 0; i < read->childCount(); ++i) {
            // A missing child is noted as "(nothing)", which keeps positions in `read` in step
            // with the children.
            QAccessibleInterface* entry = read->child(i);
            const QString accelerator = entry ? entry->text(QAccessible::Accelerator) : QString();
            const QString name = entry ? entry->text(QAccessible::Name) : QStringLiteral("(nothing)");
            shown.read.push_back(
                (accelerator.isEmpty() ? name : name + QLatin1Char('\t') + accelerator).toStdString());
        }
    }
    seen.push_back(shown);
    // Runs after this handler returns; the QPointer covers a menu deleted by then, and `this` as
    // context drops the call if the answerer is gone.
    QTimer::singleShot(0, this, [this, answering = QPointer<QMenu>(menu)] {
        if (answering)
            answer_(*answering);
    });
}

void CloseWithEscape(QMenu& menu)
{
    QTest::keyClick(menu.windowHandle(), Qt::Key_Escape);
}

std::function<void(QMenu&)> ClickEntry(int index)
{
    return [index](QMenu& menu) {
        const QList<QAction*> actions = menu.actions();
        // A bad index still closes the menu, or its loop would go on waiting.
        if (index < 0 || index >= actions.size()) {
            CloseWithEscape(menu);
            return;
        }
        ClickAt(menu, Qt::LeftButton, menu.actionGeometry(actions[index]).center());
        // A click on a separator or a disabled entry leaves the menu open.
        QTimer::singleShot(50, &menu, [open = QPointer<QMenu>(&menu)] {
            if (open && open->isVisible())
                CloseWithEscape(*open);
        });
    };
}
