// What only Qt can tell about the window: the lines a list's view shows,
// the paints a widget receives.
#pragma once

#include <QEvent>
#include <QListView>
#include <QObject>
#include <QWidget>

#include <memory>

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
