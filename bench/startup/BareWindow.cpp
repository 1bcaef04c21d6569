// The floor of the start-up benchmark: a Qt main window holding one line edit, and nothing else.
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.setCentralWidget(new QLineEdit(&window));
    window.show();
    return QApplication::exec();
}
