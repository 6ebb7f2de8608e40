#include <QFileInfo>

#include "platform/file_manager.h"

namespace brenmoor::platform {

// The folder, in the system's file manager; the file is not selected.
void showInFileManager(QObject* context, const QString& path, ShownOrWhy done) {
    openFolder(context, QFileInfo(path).absolutePath(), std::move(done));
}

}  // namespace brenmoor::platform
