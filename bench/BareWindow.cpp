// The yardstick: one empty Qt 6 window of the main window's client size, so
// the toolkit's own start-up, memory and idle cost can be told apart.
//   bare_window            the empty window
//   bare_window --timer    plus a 1000 ms timer that does nothing: the cost
//                          of waking a Qt program once a second
//   bare_window --fetch    plus one table read (FetchIfTable) on each tick:
//                          what the refresh costs before any line or paint
//   bare_window --text     one line of text in it: the memory that drawing
//                          any text brings (font files, shaping, glyphs)
//   bare_window --label    one line of text whose figure changes every
//                          second: the toolkit's floor for a window that
//                          repaints once a second
//   bare_window --widgets  the main window's widgets in plain Qt, with none
//                          of Vantrel's code: a tab widget of nine pages,
//                          each a list view of lines, three buttons and a
//                          check box; what these Qt classes cost by themselves
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStringListModel>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>

#include <cstring>

#include "core/table/IfTableSnapshot.h"

namespace {

// The main window's controls at their places, as plain Qt widgets; the
// pages hold as many lines as Vantrel's do for eight interfaces.
void AddMainWindowWidgets(QWidget& window)
{
    auto* pages = new QTabWidget(&window);
    pages->setGeometry(0, 0, 459, 354);
    for (int page = 1; page <= 9; ++page) {
        QStringList lines;
        const int count = page == 9 ? 8 * 6 + 5 : 28;
        for (int line = 0; line < count; ++line)
            lines << QStringLiteral("InOctetsPerSec = %1").arg(line * 104729);
        auto* list = new QListView;
        list->setModel(new QStringListModel(lines, list));
        pages->addTab(list, page == 9 ? QStringLiteral("All") : QStringLiteral("Vantrel %1").arg(page));
    }
    pages->setCurrentIndex(8);
    const struct {
        const char* caption;
        int top;
    } buttons[] = {{"Update", 16}, {"Close", 50}, {"Reset MAX", 98}};
    for (const auto& button : buttons)
        (new QPushButton(button.caption, &window))->setGeometry(480, button.top, 75, 25);
    (new QCheckBox("Sort By Index", &window))->setGeometry(464, 182, 105, 17);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    bool timer = false;
    bool fetch = false;
    bool text = false;
    bool label = false;
    bool widgets = false;
    for (int i = 1; i < argc; ++i) {
        text = text || std::strcmp(argv[i], "--text") == 0;
        label = label || std::strcmp(argv[i], "--label") == 0;
        widgets = widgets || std::strcmp(argv[i], "--widgets") == 0;
        timer = timer || std::strcmp(argv[i], "--timer") == 0 || std::strcmp(argv[i], "--fetch") == 0;
        fetch = fetch || std::strcmp(argv[i], "--fetch") == 0;
    }
    QWidget window;
    window.setWindowTitle("Vantrel bench: bare Qt window");
    window.resize(572, 354);
    // Clear of the main window (at 192, 114 on the bench's screen without a
    // window manager), which it would otherwise hide and so spare from drawing.
    window.move(700, 520);
    if (widgets) {
        // Right of the measured windows, on the bench's wider screen.
        window.move(1300, 20);
        AddMainWindowWidgets(window);
    }
    if (text) {
        new QLabel("Descr = Maximum data of all net interfaces", &window);
    }
    // Sized to the window so its width does not follow the text.
    QLabel* changing = label ? new QLabel(&window) : nullptr;
    quint64 seconds = 0;
    if (changing) {
        // Where no other measured window covers it (Vantrel, gkrellm, conky,
        // xosview, the other bare windows): a hidden label draws nothing.
        window.move(124, 660);
        changing->resize(window.size());
        changing->setText(QStringLiteral("InOctets = %1").arg(seconds));
    }
    window.show();
    QTimer tick;
    if (changing) {
        QObject::connect(&tick, &QTimer::timeout, [changing, &seconds] {
            changing->setText(QStringLiteral("InOctets = %1").arg(++seconds));
        });
        tick.start(1000);
    } else if (timer) {
        QObject::connect(&tick, &QTimer::timeout, [fetch] {
            if (fetch) {
                volatile uint32_t rows = FetchIfTable(false).count();
                (void)rows;
            }
        });
        tick.start(1000);
    }
    return app.exec();
}
