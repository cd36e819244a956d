// The yardstick: one empty Qt 6 window of the main window's client size, so
// the toolkit's own start-up, memory and idle cost can be told apart.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("Vantrel bench: bare Qt window");
    window.resize(572, 354);
    window.show();
    return app.exec();
}
