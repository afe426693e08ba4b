// The baseline of the start-up benchmark: a bare Qt window of the same size,
// built the same way, that ends as soon as it is shown. It shows one line of
// text, as any window with words on it must load the system's fonts.
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(1016, 565);
    QLabel title("Config Veltrana series", &window);
    window.show();
    QTimer::singleShot(0, &app, [] {
        std::fputs("shown\n", stdout);
        std::fflush(stdout);
        QCoreApplication::quit();
    });
    return app.exec();
}
