// The yardstick: one empty Qt 6 window of the main window's client size, so
// the toolkit's own start-up, memory and idle cost can be told apart.
//   bare_window            the empty window
//   bare_window --timer    plus a 1000 ms timer that does nothing: the cost
//                          of waking a Qt program once a second
//   bare_window --fetch    plus one table read (FetchIfTable) on each tick:
//                          what the refresh costs before any line or paint
//   bare_window --text     one line of text in it: the memory that drawing
//                          any text brings (font files, shaping, glyphs)
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <cstring>

#include "IfTableSnapshot.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    bool timer = false;
    bool fetch = false;
    bool text = false;
    for (int i = 1; i < argc; ++i) {
        text = text || std::strcmp(argv[i], "--text") == 0;
        timer = timer || std::strcmp(argv[i], "--timer") == 0 || std::strcmp(argv[i], "--fetch") == 0;
        fetch = fetch || std::strcmp(argv[i], "--fetch") == 0;
    }
    QWidget window;
    window.setWindowTitle("Vantrel bench: bare Qt window");
    window.resize(572, 354);
    // Clear of the main window (at 192, 114 on a 1280 x 1024 screen without a
    // window manager), which it would otherwise hide and so spare from drawing.
    window.move(700, 520);
    if (text) {
        new QLabel("Descr = Maximum data of all net interfaces", &window);
    }
    window.show();
    QTimer tick;
    if (timer) {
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
