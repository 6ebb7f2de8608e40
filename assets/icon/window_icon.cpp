/*
 * Builds one QIcon from whichever embedded PNG sizes match the name pattern; with no match the
 * icon stays null.
 */
#include "assets/icon/window_icon.h"

#include <QDir>

namespace brenmoor::icon {

QIcon windowIcon() {
    QIcon icon;
    const QDir drawn(QStringLiteral(":/assets/icon"));
    for (const QString& name : drawn.entryList({QStringLiteral("brenmoor-*.png")}, QDir::Files)) {
        icon.addFile(drawn.filePath(name));
    }
    return icon;
}

}  // namespace brenmoor::icon
