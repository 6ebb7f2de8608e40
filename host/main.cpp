// The brenmoor program: the application object and the one window with the converter screen.
// Exit code 0 after the window is closed, 1 when the window or the screen cannot be made, 64 for
// an option it does not know; --help and --version print and end with 0.

#include <QApplication>
#include <cstdio>

#include "assets/icon/window_icon.h"
#include "generated/version.h"
#include "host/command_line.h"
#include "host/debug_console.h"
#include "host/fatal_start.h"
#include "host/host_window.h"
#include "host/scene_graph.h"
#include "platform/memory_tuning.h"
#include "platform/toolkit_language.h"
#include "platform/termination_signals.h"

namespace {

constexpr int kUsageError = 64;  // as brenmoor-convert's, sysexits' EX_USAGE

void print(std::FILE* stream, const QString& text) {
    std::fputs(text.toUtf8().constData(), stream);
    std::fflush(stream);
}

// The help and the version need no display: they are answered before Qt looks for one.
QStringList argumentsAsGiven(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

// Nothing is kept between runs except what the user saves: no compiled-QML or shader caches
// in the home folder.
void keepNothingBetweenRuns() {
    qputenv("QML_DISABLE_DISK_CACHE", "1");
    qputenv("QT_DISABLE_SHADER_DISK_CACHE", "1");
}

}  // namespace

int main(int argc, char** argv) {
    using brenmoor::host::CommandLine;
    brenmoor::host::openDebugConsole();
    switch (brenmoor::host::readCommandLine(argumentsAsGiven(argc, argv)).request) {
        case CommandLine::Request::help:
            print(stdout, brenmoor::host::helpText());
            return 0;
        case CommandLine::Request::version:
            print(stdout, brenmoor::host::versionText());
            return 0;
        case CommandLine::Request::openWindow:
        case CommandLine::Request::usageError:  // Qt's own options are known only to Qt
            break;
    }
    brenmoor::platform::speakTheProgramsLanguageInToolkits();
    brenmoor::platform::keepFreedMemory();
    brenmoor::host::failStartOnFatalMessages();
    keepNothingBetweenRuns();
    // Widgets, for the file dialogs. Qt takes its own options from the arguments; what is left
    // is an archive to open, or an option nobody knows.
    QApplication app(argc, argv);
    const CommandLine line = brenmoor::host::readCommandLine(QApplication::arguments());
    if (line.request == CommandLine::Request::usageError) {
        print(stderr, brenmoor::host::usageErrorText(line.unknownOption));
        return kUsageError;
    }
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
    if (line.archive) window.chooseArchive(*line.archive);
    return QApplication::exec();
}
