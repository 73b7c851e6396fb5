// The main program: application, windows, message loop.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TovaliDiff"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("TovaliDiff"));
    window.show();
    return app.exec();
}
