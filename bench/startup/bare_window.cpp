// The baseline of the start-up benchmark: a bare Qt Widgets window of the client's own
// default size, maximised and shown once the event loop runs, as the client's window is.
#include "platform/startupprobe.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    startupprobe::installFromEnvironment();
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.resize(1280, 800);
    QTimer::singleShot(0, &window, [&window] {
        window.showMaximized();
        window.raise();
        window.activateWindow();
    });
    return app.exec();
}
