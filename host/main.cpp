// The brenmoor program: the application object and the one window with the converter screen.
// Exit code 0 after the window is closed, 1 when the window or the screen cannot be made.

#include <QApplication>

#include "debug_console.h"
#include "fatal_start.h"
#include "host_window.h"
#include "memory_tuning.h"

int main(int argc, char** argv) {
    brenmoor::host::openDebugConsole();
    brenmoor::platform::keep_freed_memory();
    brenmoor::host::failStartOnFatalMessages();
    // Widgets, for the file dialogs. Qt takes its own options from the arguments; the
    // application reads none.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brenmoor"));
    QApplication::setApplicationVersion(QStringLiteral("0.2.0"));

    brenmoor::host::HostWindow window;
    if (!window.open()) brenmoor::host::failStart();
    return QApplication::exec();
}
