// A window a drag starts from, as from a file manager, for the end-to-end run: a press on it
// drags the URLs given (file:// URLs for paths), and the action the target took is printed
// when the drag ends ("copy", "ignore"). Usage: drag_source URL-OR-PATH...

#include <xcb/xcb.h>

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>
#include <cstdio>

namespace {

class DragSource : public QWidget {
  public:
    explicit DragSource(QList<QUrl> urls) : urls_(std::move(urls)) {
        setWindowTitle(QStringLiteral("drag-source"));
        resize(120, 120);
    }

  protected:
    void mousePressEvent(QMouseEvent*) override {
        auto* drag = new QDrag(this);
        auto* carried = new QMimeData();
        carried->setUrls(urls_);
        drag->setMimeData(carried);
        const Qt::DropAction done = drag->exec(Qt::CopyAction | Qt::LinkAction);
        // What the drag sent last (the leave that ends a refused one) is on its way to the
        // target before anyone hears it ended and stops this program.
        if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>()) {
            xcb_flush(x11->connection());
        }
        std::printf("%s\n", done == Qt::IgnoreAction ? "ignore" : "copy");
        std::fflush(stdout);
    }

  private:
    QList<QUrl> urls_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QList<QUrl> urls;
    for (const QString& argument : QApplication::arguments().mid(1)) {
        urls << (argument.contains(QStringLiteral("://")) ? QUrl(argument)
                                                          : QUrl::fromLocalFile(argument));
    }
    DragSource source(urls);
    source.move(1150, 20);
    source.show();
    return QApplication::exec();
}
