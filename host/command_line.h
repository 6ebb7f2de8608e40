#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace brenmoor::host {

// What the program was asked to do on its command line, once Qt has taken its own options
// (-platform, -style, …): open the window, perhaps with an archive ("Open with",
// `brenmoor FILE.rar`), print its help or its version, or refuse an option it does not know.
struct CommandLine {
    enum class Request { openWindow, help, version, usageError };

    Request request = Request::openWindow;
    // For openWindow: the first argument that is not an option, as an absolute path (a "file:"
    // URL is taken as its local file, one of another machine as none). Further ones are ignored.
    std::optional<QString> archive;
    // For usageError: the option that is not known.
    QString unknownOption;
};

// `arguments` begin with the program's name. "--" ends the options, so "-x.rar" can follow it;
// the help and the version are answered wherever they stand before it, before any refusal.
CommandLine readCommandLine(const QStringList& arguments);

// What the program prints for a request that is answered without a window.
QString helpText();
QString versionText();
QString usageErrorText(const QString& unknownOption);

}  // namespace brenmoor::host
