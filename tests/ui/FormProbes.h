// Looking at the window the way a user or an outside tool would: controls
// by their object names, lines as shown, paints as delivered.
#pragma once

#include <QEvent>
#include <QListView>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "ui/Unit1.h"

using Lines = std::vector<std::string>;

// The lines a list shows.
Lines LinesOf(const QListView& list);

// Fills a list box the way the refresh does: one bracket, cleared, refilled.
void Refill(TListBox& list, const Lines& lines);

// The lines a list box shows, found by its object name.
Lines ShownLines(const QWidget& form, const char* listName);

// The area of a list box that shows its lines, found by its object name.
QWidget& Viewport(const QWidget& form, const char* listName);

// Whether the tab of page `page` (1 to 9) is shown.
bool TabShown(const QWidget& form, int page);

// Pages 1 to 8 whose tab is shown.
std::vector<int> ShownInterfaceTabs(const QWidget& form);

// Lets the event loop deliver what is pending: posted events, updates,
// zero-delay timers.
void Settle();

// Shows the form on the offscreen screen and waits until it is painted.
void ShowAndSettle(QWidget& form);

// Counts the paints a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget& widget);
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Answers every modal message box that opens while it exists, as a user
// would: notes the box, runs `whileOpen`, then presses OK.
class MessageBoxAnswerer : public QObject {
public:
    struct Seen {
        std::string title;
        std::string text;
        bool mainWindowShown;  // was a form already on screen?
    };

    explicit MessageBoxAnswerer(std::function<void()> whileOpen = {});
    ~MessageBoxAnswerer() override;

    std::vector<Seen> seen;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    std::function<void()> whileOpen_;
    std::vector<QPointer<QMessageBox>> answered_;
    int timerId_;
};
