#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <atomic>
#include <memory>

#include "domain/diagnostic_log.h"
#include "domain/file_gateway.h"
#include "platform/durable_files.h"
#include "platform/file_dialogs.h"

namespace brenmoor::platform {

// The FileGateway of a desktop: dialogs through FileDialogs, private work folders in the
// system temporary folder, folder removal and export off the UI thread, and the file manager.
// On construction it removes, off the UI thread, the work folders that killed or crashed
// starts of the program left behind; as it goes, the ones of its own still there.
class DesktopFileGateway : public QObject, public domain::FileGateway {
    Q_OBJECT

  public:
    // `log` receives problems that do not fail an operation (a saved file whose folder could not
    // be flushed); by default they go to standard output.
    explicit DesktopFileGateway(std::unique_ptr<FileDialogs> dialogs,
                                domain::LogSink log = domain::writeLogLine,
                                QObject* parent = nullptr);

    void chooseArchive(Done<domain::SelectedArchive> done) override;
    void selectArchive(const QString& path, Done<domain::SelectedArchive> done) override;
    void releaseArchive(const domain::SelectedArchive& archive, DoneVoid done) override;
    void createWorkspace(Done<QString> done) override;
    void removeWorkspace(const QString& path, DoneVoid done) override;
    void temporarySpace(Done<domain::TemporarySpace> done) override;
    void exportZip(const QString& sourcePath, const QString& resultPath,
                   const QString& suggestedName, std::function<void(domain::SaveProgress)> progressed,
                   Done<QString> done) override;
    void cancelExport() override;
    void askToDropResult(const QString& zipName, domain::UnsavedResultLeaving leaving,
                         Done<bool> done) override;
    void reveal(const QString& path, DoneVoid done) override;
    void finishPendingWork() override;
    ~DesktopFileGateway() override;

    // The program that shows a folder where no file manager selects the file: explorer.exe,
    // open or xdg-open.
    static QString fileManager();

  private:
    // The export to `destination` off the UI thread, told to `progressed` and stopped by
    // cancelExport().
    void startExport(const QString& destination, const QString& sourcePath,
                     const QString& resultPath,
                     const std::function<void(domain::SaveProgress)>& progressed,
                     const Done<QString>& done);
    // `done`, remembering where a chosen archive lies.
    Done<domain::SelectedArchive> remembering(Done<domain::SelectedArchive> done);

    std::unique_ptr<FileDialogs> dialogs_;
    domain::LogSink log_;
    // Each work folder's lock, held while the folder is in use, so a later start can tell it
    // from one a killed program left.
    QHash<QString, std::shared_ptr<FolderLock>> workspaceLocks_;
    // The folder of the archive chosen last in this run, where the open dialog starts; nothing
    // of it is kept between runs.
    QString lastFolder_;
    // Set by cancelExport() on the UI thread, read by the running export's copy.
    std::shared_ptr<std::atomic<bool>> exportStop_;
    QThreadPool pool_;  // exports and removals; waited for before the gateway goes
};

}  // namespace brenmoor::platform
