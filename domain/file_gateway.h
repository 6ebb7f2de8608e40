#pragma once

#include <QMetaType>
#include <QString>
#include <functional>
#include <optional>

#include "domain/workflow_error.h"

namespace brenmoor::domain {

// The chosen source archive: its path as the dialog gave it, its last path segment, its size.
struct SelectedArchive {
    Q_GADGET
    Q_PROPERTY(QString path MEMBER path CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(qint64 size MEMBER size CONSTANT)
    Q_PROPERTY(int volumes MEMBER volumes CONSTANT)

  public:
    QString path;  // the file chosen, any volume of a set
    QString name;  // its name, or a set's first volume's
    qint64 size = 0;  // of all its volumes
    int volumes = 1;

    friend bool operator==(const SelectedArchive&, const SelectedArchive&) = default;
};

// How far a save has copied the converted ZIP, in bytes.
struct SaveProgress {
    qint64 copied = 0;
    qint64 total = 0;

    friend bool operator==(const SaveProgress&, const SaveProgress&) = default;
};

// Where a converted ZIP that was not saved would go: dropped for another archive, or with the
// program, as its window closes.
enum class UnsavedResultLeaving { forAnotherArchive, withTheWindow };

// The system temporary folder, where work folders are made, and the bytes free on its disk.
struct TemporarySpace {
    QString folder;
    qint64 freeBytes = 0;
};

// Dialogs, work folders, export and the file manager, as the workflow needs them. Every
// operation completes later, on the UI thread, by calling its callback exactly once: with a
// value (or none where the user closed a dialog) and no failure, or with the failure.
class FileGateway {
  public:
    using Failure = std::optional<WorkflowError>;
    template <typename T>
    using Done = std::function<void(std::optional<T>, Failure)>;
    using DoneVoid = std::function<void(Failure)>;

    virtual ~FileGateway() = default;

    virtual void chooseArchive(Done<SelectedArchive> done) = 0;
    // The archive at `path` (given on the command line or dropped on the window), described
    // as if it had been chosen in the open dialog.
    virtual void selectArchive(const QString& path, Done<SelectedArchive> done) = 0;
    virtual void releaseArchive(const SelectedArchive& archive, DoneVoid done) = 0;
    virtual void createWorkspace(Done<QString> done) = 0;
    virtual void removeWorkspace(const QString& path, DoneVoid done) = 0;
    virtual void temporarySpace(Done<TemporarySpace> done) = 0;
    // Asks where to save and copies there. Once a destination is chosen, `progressed` hears the
    // copy as it goes; cancelExport() stops it, and the save then fails as cancelled, the
    // destination as it was.
    virtual void exportZip(const QString& sourcePath, const QString& resultPath,
                           const QString& suggestedName,
                           std::function<void(SaveProgress)> progressed, Done<QString> done) = 0;
    virtual void cancelExport() = 0;
    // Asks whether the converted ZIP named `zipName`, not saved, may be given up as it leaves;
    // true to give it up.
    virtual void askToDropResult(const QString& zipName, UnsavedResultLeaving leaving,
                                 Done<bool> done) = 0;
    // Shows the folder of `path` in the file manager; fails when that cannot be started or
    // reports that it could not show it.
    virtual void reveal(const QString& path, DoneVoid done) = 0;

    // For quitting: returns once work already started off the UI thread (an export, a folder
    // removal) has ended. Callbacks still pending are not called any more.
    virtual void finishPendingWork() {}
};

}  // namespace brenmoor::domain

Q_DECLARE_METATYPE(brenmoor::domain::SelectedArchive)
