// The brenmoor program: the application object, the window and the screen in it.

#include <QApplication>
#include <QQuickView>
#include <cstdio>
#include <memory>

#include "application_start.h"
#include "memory_tuning.h"

int main(int argc, char** argv) {
    brenmoor::platform::keep_freed_memory();
    // Widgets, for the file dialogs.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brenmoor"));
    QApplication::setApplicationVersion(QStringLiteral("0.2.0"));

    // Made before the view, so the view (and every binding into these objects) goes first.
    std::unique_ptr<brenmoor::presentation::Application> application;
    QQuickView view;
    QString error;
    application = brenmoor::presentation::Application::start(view, &error);
    if (!application) {
        std::fputs("Failed to create view controller.\n", stderr);
        if (!error.isEmpty()) std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    view.setTitle(QStringLiteral("Brenmoor"));
    view.setMinimumSize(QSize(760, 680));
    view.resize(1080, 800);
    view.setPosition(10, 10);
    view.show();
    return QApplication::exec();
}
