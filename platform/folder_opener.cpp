#include <QDir>
#include <QProcess>

#include "platform/file_manager.h"
#include "platform/toolkit_language.h"

namespace brenmoor::platform {

#if defined(Q_OS_WIN)
constexpr bool kWindows = true;
#else
constexpr bool kWindows = false;
#endif

QString folderOpener() {
#if defined(Q_OS_WIN)
    return QStringLiteral("explorer.exe");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("open");
#else
    return QStringLiteral("xdg-open");
#endif
}

void openFolder(QObject* context, const QString& folder, ShownOrWhy done) {
    // No parent: a file manager still open when the program quits is left open, not killed.
    auto* process = new QProcess();
    process->setProgram(folderOpener());
    // An argument list, never a shell: the folder's name cannot change what runs.
    process->setArguments({QDir::toNativeSeparators(folder)});
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setProcessEnvironment(usersEnvironment());
    QObject::connect(process, &QProcess::errorOccurred, context,
                     [process, done, folder](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart) return;
                         process->deleteLater();
                         done(QStringLiteral("Cannot start the file manager for ") + folder);
                     });
    QObject::connect(
        process, &QProcess::finished, context,
        [process, done, folder](int code, QProcess::ExitStatus status) {
            process->deleteLater();
            // explorer.exe reports 1 even when it shows the folder.
            const bool shown = status == QProcess::NormalExit && (code == 0 || kWindows);
            if (shown) return done(std::nullopt);
            const QString reason = QString::fromLocal8Bit(process->readAllStandardError());
            done(QStringLiteral("The file manager did not show %1 (exit code %2): %3")
                     .arg(folder)
                     .arg(code)
                     .arg(reason.trimmed()));
        });
    process->start();
}

}  // namespace brenmoor::platform
