/*
 * Serves the workflow's file requests: dialogs and short checks run on the UI thread, while
 * sweeps, removals, free-space reads and exports run on the gateway's own pool. Answers come back
 * through a callback as a value, a failure, or neither when a dialog was dismissed. Exceptions are
 * turned into failures on the thread where they arise. The lock table, the last folder and the
 * export's stop pointer are touched on the UI thread alone; pool jobs do not read them. At the end
 * the pool is drained before remaining work folders are removed.
 */
#include "platform/desktop_file_gateway.h"

#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QPointer>
#include <QStorageInfo>
#include <QTimer>
#include <QtConcurrent>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/names/volume_names.h"
#include "platform/durable_files.h"
#include "platform/file_manager.h"
#include "platform/platform_error.h"
#include "platform/zip_export.h"

namespace brenmoor::platform {
namespace {

namespace fs = std::filesystem;

// Names new work folders and picks out leftovers in the constructor's sweep, so changing it leaves
// folders with the old prefix unswept.
constexpr char kWorkspacePrefix[] = "brenmoor-job-";

// Goes through UTF-16, so the path does not depend on the locale's narrow encoding.
fs::path nativePath(const QString& path) {
    return fs::path(path.toStdU16String());
}

using domain::FileGateway;
using domain::WorkflowError;
using Failure = FileGateway::Failure;

// The failure the exception in flight stands for; its text goes to the log.
WorkflowError currentFailure() {
    // Must be called from inside a catch block: the bare throw rethrows the exception being
    // handled, and with none it would end the program. Handlers are tried in order, so the
    // specific types stand above std::exception.
    try {
        throw;
    } catch (const CopyStopped& e) {
        return WorkflowError::cancelled(QStringLiteral("Save cancelled"));
    } catch (const PlatformError& e) {
        switch (e.code()) {
            case PlatformError::Code::sourceOverwrite:
                return WorkflowError::sourceOverwrite(QString::fromUtf8(e.what()));
        }
        return WorkflowError::other(QString::fromUtf8(e.what()));
    } catch (const std::exception& e) {
        return WorkflowError::other(QString::fromUtf8(e.what()));
    } catch (...) {
        return WorkflowError::other(QStringLiteral("Unknown error"));
    }
}

// Runs `work` on the thread pool and completes `done` on the UI thread with its failure, if any.
void offUiThread(QObject* context, QThreadPool& pool, std::function<void()> work,
                 std::function<void(Failure)> done) {
    // The watcher belongs to `context` and reports on its thread. If `context` goes first, the
    // watcher goes with it and `done` is not called.
    auto* watcher = new QFutureWatcher<Failure>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context, [watcher, done] {
        const Failure failure = watcher->result();
        watcher->deleteLater();
        done(failure);
    });
    // Set after the connection, so that a job that finishes at once is still reported. Failures
    // travel as the job's return value, with nullopt for success, since currentFailure() has to
    // run while the exception is being handled.
    watcher->setFuture(QtConcurrent::run(&pool, [work]() -> Failure {
        try {
            work();
            return std::nullopt;
        } catch (...) {
            return currentFailure();
        }
    }));
}

// Completes later on the event loop, as every gateway operation does.
template <typename F>
void later(QObject* context, F f) {
    QTimer::singleShot(0, context, std::move(f));
}

// The chosen file as the workflow sees it: its path and name and its size, or, for a volume
// of a set, the set's: its first volume's name, how many volumes there are and their size.
void describeArchive(const QString& path, const FileGateway::Done<domain::SelectedArchive>& done) {
    try {
        // Named on the command line or in "Open with" and gone since (a link to nothing too).
        if (!QFileInfo::exists(path)) {
            return done(std::nullopt, WorkflowError::notFound(QStringLiteral("No such file: ") +
                                                              QDir::toNativeSeparators(path)));
        }
        domain::SelectedArchive archive;
        archive.path = path;
        QString name = path.mid(path.lastIndexOf(QDir::separator()) + 1);
#if defined(Q_OS_WIN)
        // Windows accepts both separators: "C:/in/a.zip" has no backslash, and this second cut
        // leaves "a.zip".
        name = name.mid(name.lastIndexOf(u'/') + 1);
#endif
        const QDir folder = QFileInfo(path).dir();
        // The set is looked for by name among the regular files in the chosen file's folder.
        const std::vector<std::string> volumes =
            volumes::volumes_beside(name.toStdString(), [&folder](const std::string& volume) {
                return QFileInfo(folder.filePath(QString::fromStdString(volume))).isFile();
            });
        archive.size = static_cast<qint64>(fs::file_size(nativePath(path)));
        archive.name = name;
        if (volumes.size() > 1) {
            archive.name = QString::fromStdString(volumes.front());
            archive.volumes = static_cast<int>(volumes.size());
            // The chosen file's size gives way to the sum: volumes of 100, 100 and 40 bytes give
            // 240. The path stays that of the file chosen, whichever volume it is.
            archive.size = 0;
            for (const std::string& volume : volumes) {
                archive.size += static_cast<qint64>(
                    fs::file_size(nativePath(folder.filePath(QString::fromStdString(volume)))));
            }
        }
        done(archive, std::nullopt);
    } catch (...) {
        done(std::nullopt, currentFailure());
    }
}

}  // namespace

DesktopFileGateway::DesktopFileGateway(std::unique_ptr<FileDialogs> dialogs, domain::LogSink log,
                                       QObject* parent)
    : QObject(parent), dialogs_(std::move(dialogs)), log_(std::move(log)) {
    const fs::path temporary = nativePath(QDir::tempPath());
    offUiThread(
        this, pool_, [temporary] { removeAbandonedFolders(temporary, kWorkspacePrefix); },
        [](Failure) {});
}

DesktopFileGateway::~DesktopFileGateway() {
    // Running jobs may still post to this object, so they end before anything else is taken down.
    finishPendingWork();
    // Work folders made but never handed back for removal: one made as the program quit, whose
    // path never reached the workflow. Nothing can use them any more.
    for (auto locked = workspaceLocks_.begin(); locked != workspaceLocks_.end(); ++locked) {
        try {
            removeLockedFolder(nativePath(locked.key()), std::move(*locked.value()));
        } catch (const fs::filesystem_error&) {
            // The next start removes what is left.
        }
    }
}

// Blocks until the pool is idle. An export under way runs to its end unless cancelExport() came
// first, and completions still wait for the event loop, so `done` may not have been called when
// this returns.
void DesktopFileGateway::finishPendingWork() {
    pool_.waitForDone();
}

FileGateway::Done<domain::SelectedArchive> DesktopFileGateway::remembering(
    Done<domain::SelectedArchive> done) {
    // The dialog can answer after the gateway is gone; then the folder is not stored but `done` is
    // still told. A dismissed or failed choice leaves the last folder as it was.
    return [self = QPointer<DesktopFileGateway>(this), done](
               std::optional<domain::SelectedArchive> chosen, Failure failure) {
        if (self && chosen) self->lastFolder_ = QFileInfo(chosen->path).absolutePath();
        done(std::move(chosen), std::move(failure));
    };
}

void DesktopFileGateway::chooseArchive(Done<domain::SelectedArchive> done) {
    dialogs_->openArchive(lastFolder_, [done = remembering(std::move(done))](
                                           std::optional<QString> path) {
        if (!path) return done(std::nullopt, std::nullopt);
        describeArchive(*path, done);
    });
}

void DesktopFileGateway::selectArchive(const QString& path, Done<domain::SelectedArchive> done) {
    // describeArchive() answers before it returns, so it is put off to keep the caller from being
    // called back inside its own call.
    later(this, [path, done = remembering(std::move(done))] { describeArchive(path, done); });
}

void DesktopFileGateway::releaseArchive(const domain::SelectedArchive&, DoneVoid done) {
    later(this, [done] { done(std::nullopt); });
}

void DesktopFileGateway::createWorkspace(Done<QString> done) {
    try {
        const fs::path folder = makePrivateFolder(nativePath(QDir::tempPath()), kWorkspacePrefix);
        std::shared_ptr<FolderLock> lock;
        try {
            lock = std::make_shared<FolderLock>(FolderLock::create(folder));
        } catch (...) {
            // Without a lock the folder is not in workspaceLocks_ and the destructor would miss
            // it, so it goes now. The error_code form keeps a failed removal from hiding the
            // lock's own exception.
            std::error_code ignored;
            fs::remove_all(folder, ignored);
            throw;
        }
        const QString path = QString::fromStdU16String(folder.u16string());
        // The key is the exact string handed to the caller; removeWorkspace() finds the lock by
        // it.
        workspaceLocks_.insert(path, std::move(lock));
        later(this, [done, path] { done(path, std::nullopt); });
    } catch (...) {
        // currentFailure() runs here in the capture, while the exception is still being handled;
        // inside the delayed call there would be none.
        later(this, [done, failure = currentFailure()] { done(std::nullopt, failure); });
    }
}

void DesktopFileGateway::removeWorkspace(const QString& path, DoneVoid done) {
    const fs::path folder = nativePath(path);
    // Taken out on the UI thread before the job starts, so the destructor does not handle the
    // folder a second time. An unknown path gives a null lock and a plain removal.
    std::shared_ptr<FolderLock> lock = workspaceLocks_.take(path);
    offUiThread(
        this, pool_,
        [folder, lock] {
            if (lock) {
                removeLockedFolder(folder, std::move(*lock));
            } else {
                fs::remove_all(folder);
            }
        },
        std::move(done));
}

void DesktopFileGateway::temporarySpace(Done<domain::TemporarySpace> done) {
    const QString folder = QDir::tempPath();
    auto space = std::make_shared<domain::TemporarySpace>();
    space->folder = QDir::toNativeSeparators(folder);
    // A statfs can wait on a network disk: off the UI thread, as other file work.
    offUiThread(
        this, pool_,
        [folder, space] {
            const QStorageInfo disk(folder);
            if (!disk.isValid() || !disk.isReady()) {
                throw std::runtime_error("Cannot read the free space of " + folder.toStdString());
            }
            space->freeBytes = disk.bytesAvailable();
        },
        [done, space](Failure failure) {
            if (failure) return done(std::nullopt, failure);
            done(*space, std::nullopt);
        });
}

void DesktopFileGateway::exportZip(const QString& sourcePath, const QString& resultPath,
                                   const QString& suggestedName,
                                   std::function<void(domain::SaveProgress)> progressed,
                                   Done<QString> done) {
    QPointer<DesktopFileGateway> self(this);
    // The dialog starts beside the source archive, where its ZIP most likely belongs.
    const QString folder = QFileInfo(sourcePath).absolutePath();
    dialogs_->saveZip(
        folder, suggestedName, sourcePath,
        [self, sourcePath, resultPath, progressed, done](std::optional<QString> chosen) {
            if (!self) return;
            if (!chosen) return done(std::nullopt, std::nullopt);
            self->startExport(*chosen, sourcePath, resultPath, progressed, done);
        });
}

void DesktopFileGateway::startExport(const QString& destination, const QString& sourcePath,
                                     const QString& resultPath,
                                     const std::function<void(domain::SaveProgress)>& progressed,
                                     const Done<QString>& done) {
    const qint64 total = QFileInfo(resultPath).size();
    // A new flag for each export, so a cancel meant for an earlier one cannot stop this one.
    auto stop = std::make_shared<std::atomic<bool>>(false);
    exportStop_ = stop;
    // Told on the copy's thread; the UI thread hears each thousandth of the whole once. The
    // gateway outlives the copy (its pool is waited for), so `this` is there to post to.
    auto told = std::make_shared<std::uint64_t>(0);  // the copy's thread's only
    const CopyWatch watch{
        [this, total, told, progressed](std::uint64_t copied) {
            // For 5,000,000 bytes the step is 5,000: going from 9,000 to 12,000 moves from step 1
            // to step 2 and is told, 12,000 to 14,000 is not. Under 1,000 bytes the division gives
            // 0, and the floor of 1 prevents dividing by it. The full size is told even within a
            // step.
            const std::uint64_t step = std::max<std::uint64_t>(1, std::uint64_t(total) / 1000);
            if (copied / step == *told / step && copied != std::uint64_t(total)) return;
            *told = copied;
            QMetaObject::invokeMethod(
                this, [progressed, copied, total] {
                    if (progressed) progressed({qint64(copied), total});
                },
                Qt::QueuedConnection);
        },
        [stop] { return stop->load(); }};
    if (progressed) progressed({0, total});
    // Written by the export's thread, read once it has finished.
    auto problems = std::make_shared<QStringList>();
    QPointer<DesktopFileGateway> self(this);
    offUiThread(
        this, pool_,
        [destination, sourcePath, resultPath, problems, watch] {
            exportZipFile(nativePath(destination), nativePath(sourcePath), nativePath(resultPath),
                          [problems](const fs::filesystem_error& e) {
                              problems->append(QString::fromLocal8Bit(e.what()));
                          },
                          watch);
        },
        [self, done, destination, problems, stop](Failure failure) {
            // A newer export may have put its own flag here, which must stay.
            if (self && self->exportStop_ == stop) self->exportStop_.reset();
            for (const QString& problem : *problems) {
                if (self && self->log_) self->log_(QStringLiteral("Export ZIP: ") + problem);
            }
            if (failure) return done(std::nullopt, failure);
            done(destination, std::nullopt);
        });
}

void DesktopFileGateway::cancelExport() {
    // Raises the flag and returns; the copy sees it when it next asks, and the outcome arrives
    // through the export's own `done`. With no export there is no flag to raise.
    if (exportStop_) exportStop_->store(true);
}

void DesktopFileGateway::askToDropResult(const QString& zipName,
                                         domain::UnsavedResultLeaving leaving, Done<bool> done) {
    dialogs_->askToDropResult(zipName, leaving,
                              [done](bool dropIt) { done(dropIt, std::nullopt); });
}

QString DesktopFileGateway::fileManager() {
    return folderOpener();
}

void DesktopFileGateway::reveal(const QString& path, DoneVoid done) {
    showInFileManager(this, QDir::current().absoluteFilePath(path),
                      [done](std::optional<QString> failure) {
                          if (failure) return done(WorkflowError::other(*failure));
                          done(std::nullopt);
                      });
}

}  // namespace brenmoor::platform
