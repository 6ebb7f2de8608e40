// The yardstick for the program's start-up: the least a Qt Quick program does to show a window
// of the same size, one rectangle and one line of text.

#include <QGuiApplication>
#include <QQuickView>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QQuickView view;
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setSource(QUrl(QStringLiteral("qrc:/minimal/Minimal.qml")));
    view.resize(1080, 800);
    view.show();
    return QGuiApplication::exec();
}
