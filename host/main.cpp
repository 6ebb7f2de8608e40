// The brenmoor program: the application object and the one window with the converter screen.
// Exit code 0 after the window is closed, 1 when the window or the screen cannot be made.

#include <QApplication>

#include "assets/icon/window_icon.h"
#include "generated/version.h"
#include "host/archive_argument.h"
#include "host/debug_console.h"
#include "host/fatal_start.h"
#include "host/host_window.h"
#include "host/scene_graph.h"
#include "platform/memory_tuning.h"
#include "platform/termination_signals.h"

namespace {

// Nothing is kept between runs except what the user saves: no compiled-QML or shader caches
// in the home folder.
void keepNothingBetweenRuns() {
    qputenv("QML_DISABLE_DISK_CACHE", "1");
    qputenv("QT_DISABLE_SHADER_DISK_CACHE", "1");
}

}  // namespace

int main(int argc, char** argv) {
    brenmoor::host::openDebugConsole();
    brenmoor::platform::keepFreedMemory();
    brenmoor::host::failStartOnFatalMessages();
    keepNothingBetweenRuns();
    // Widgets, for the file dialogs. Qt takes its own options from the arguments; the one
    // left that the program reads is an archive to open.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brenmoor"));
    QApplication::setApplicationVersion(QString::fromLatin1(brenmoor::kVersion));
    // Lets the desktop match the window to the menu entry and its icon; the window carries the
    // icon too, for desktops without the menu entry installed.
    QGuiApplication::setDesktopFileName(QStringLiteral("brenmoor"));
    QApplication::setWindowIcon(brenmoor::icon::windowIcon());
    // A logout or a closed terminal quits as closing the window does.
    brenmoor::platform::quitOnTerminationSignals(app);

    brenmoor::host::chooseSceneGraph();
    brenmoor::host::HostWindow window;
    if (!window.open()) brenmoor::host::failStart();
    if (const auto archive = brenmoor::host::archiveArgument(QApplication::arguments())) {
        window.chooseArchive(*archive);
    }
    return QApplication::exec();
}
