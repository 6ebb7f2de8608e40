/*
 * Turns the first argument after the program's name into an absolute path, or nothing when it is
 * missing, empty or a URL of another machine.
 */
#include "host/archive_argument.h"

#include <QDir>
#include <QUrl>

namespace brenmoor::host {

std::optional<QString> archiveArgument(const QStringList& arguments) {
    if (arguments.size() < 2 || arguments.at(1).isEmpty()) return std::nullopt;
    QString path = arguments.at(1);
    if (path.startsWith(QStringLiteral("file:"))) {
        const QUrl url(path);
        const bool onThisMachine =
            url.host().isEmpty() || url.host() == QStringLiteral("localhost");
        if (!url.isLocalFile() || !onThisMachine) return std::nullopt;
        path = url.toLocalFile();
    }
    // A relative name is resolved against the current folder at the time of the call.
    return QDir::current().absoluteFilePath(path);
}

}  // namespace brenmoor::host
