// What only Qt can tell about the window: the lines a list's view shows,
// the paints a widget receives, the popup menus that open; and a person's
// clicks and keys, given to the window as the platform gives them.
#pragma once

#include <QEvent>
#include <QListView>
#include <QMenu>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "WindowProbes.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

// The view behind a list box.
QListView& ViewOf(const TListBox& list);

// The lines the view of a list box shows.
Lines ShownLines(const TListBox& list);

// Lines as a list box shows 8-bit text: decoded, bad bytes replaced.
Lines ShownText(const Lines& lines);

// The area of a list box's view that shows its lines.
QWidget& Viewport(const TListBox& list);

// A list box filling a form of its own, for tests of the list itself.
struct ListHost {
    explicit ListHost(int width = 220, int height = 156);
    TForm form;
    TListBox* list;
};

// Counts the paints a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// A click at `at` in the widget, through its window as the platform's own
// clicks come (so a right-click also asks for a context menu).
void ClickAt(QWidget& widget, Qt::MouseButton button, QPoint at);

// A key through the window of the widget with the focus, as the platform's
// own keys come.
void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Answers every popup menu that opens while it exists, as a person would:
// notes what it shows, then, from the menu's own loop, gives it `answer`
// (which must close it).
class MenuAnswerer : public QObject {
public:
    struct Seen {
        // Each entry's text as shown ("Copy\tCtrl+C"), "-" for a
        // separator, " (disabled)" after an entry that cannot be chosen.
        std::vector<std::string> entries;
        QPoint topLeft;  // on the screen
        // What a screen reader reads of each entry: its name, and after a
        // tab its accelerator.
        std::vector<std::string> read;
    };

    explicit MenuAnswerer(std::function<void(QMenu&)> answer);
    ~MenuAnswerer() override;
    MenuAnswerer(const MenuAnswerer&) = delete;
    MenuAnswerer& operator=(const MenuAnswerer&) = delete;

    std::vector<Seen> seen;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    std::function<void(QMenu&)> answer_;
    std::vector<QPointer<QMenu>> answered_;
    int timerId_;
};

// Answers for MenuAnswerer: Escape, or a click on the entry at `index`
// (separators count).
void CloseWithEscape(QMenu& menu);
std::function<void(QMenu&)> ClickEntry(int index);
