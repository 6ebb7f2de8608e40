#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>

#include "platform/file_manager.h"

namespace brenmoor::platform {
namespace {

// How long a file manager may take to answer before the folder is opened instead.
constexpr int kAnswerMs = 5000;

}  // namespace

void showInFileManager(QObject* context, const QString& path, ShownOrWhy done) {
    const QFileInfo file(path);
    const QString folder = file.absolutePath();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return openFolder(context, folder, std::move(done));
    QDBusMessage showItems = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    showItems
        << QStringList{QUrl::fromLocalFile(file.absoluteFilePath()).toString(QUrl::FullyEncoded)}
        << QString();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(showItems, kAnswerMs), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [watcher, context = QPointer<QObject>(context), folder, done] {
                         watcher->deleteLater();
                         if (!context) return;
                         // No file manager on the bus (none installed, none answering): the
                         // folder, as the desktop opens folders.
                         if (watcher->isError()) return openFolder(context, folder, done);
                         done(std::nullopt);
                     });
}

}  // namespace brenmoor::platform
