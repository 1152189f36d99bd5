// The floor the start-up benchmark measures the program against: a Qt Widgets window
// holding one label of Chinese text, built from the same Qt with nothing else in it.
#include <QApplication>
#include <QLabel>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("数据接收区"));
    label.setWindowTitle(QStringLiteral("Bare Qt window"));
    label.resize(320, 120);
    label.show();
    return app.exec();
}
