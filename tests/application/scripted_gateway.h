#pragma once

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <deque>

#include "domain/file_gateway.h"
#include "domain/workflow_error.h"

// A FileGateway whose dialogs answer what the test scripted, as a user would; folders are
// real. Every answer arrives later on the event loop, as from real dialogs.
class ScriptedGateway : public brenmoor::domain::FileGateway {
  public:
    using SelectedArchive = brenmoor::domain::SelectedArchive;

    std::deque<std::optional<SelectedArchive>> archivesToChoose;  // none: dialog closed
    bool chooseFails = false;
    bool holdChoose = false;     // keep the open dialog open until releaseHeldChoose()
    bool holdWorkspace = false;  // keep createWorkspace open until releaseHeldWorkspace()
    bool removeFails = false;
    enum class ExportAnswer {
        Close,
        Save,
        SourceOverwrite,
        Fail
    } exportAnswer = ExportAnswer::Save;
    QString exportDestination;
    bool holdExport = false;  // keep the save dialog open until releaseHeldExport()
    // The save dialog answers exportDestination at once; the copy then runs until
    // finishPendingWork(), like the real gateway's work off the UI thread.
    bool exportRuns = false;
    // The save dialog answers exportDestination at once; the copy then waits, telling what
    // tellCopied() tells, until finishCopy() or cancelExport().
    bool exportCopying = false;
    int cancelledExports = 0;
    std::vector<QString> events;  // "export finished", "removed <folder>", in order
    bool revealFails = false;
    // What the person answers when asked whether to give up a ZIP not saved (yes, unless a test
    // is about the question); each question is noted with the ZIP's name.
    bool dropUnsaved = true;
    std::vector<std::pair<QString, brenmoor::domain::UnsavedResultLeaving>> dropQuestions;
    qint64 temporaryFree = qint64(1) << 40;  // what temporarySpace() reports free in "/tmp"
    int spaceAsked = 0;

    std::vector<QString> released;
    std::vector<QString> selected;  // paths given to selectArchive
    std::vector<QString> removed;
    std::vector<QString> exported;  // suggested names
    std::vector<QString> revealed;

    explicit ScriptedGateway(QString tempRoot) : tempRoot_(std::move(tempRoot)) {}

    void chooseArchive(Done<SelectedArchive> done) override {
        if (holdChoose) {
            heldChoose_ = [done] { done(std::nullopt, std::nullopt); };
            return;
        }
        later([this, done] {
            if (chooseFails) return done(std::nullopt, error("dialog failed"));
            std::optional<SelectedArchive> answer;
            if (!archivesToChoose.empty()) {
                answer = archivesToChoose.front();
                archivesToChoose.pop_front();
            }
            done(answer, std::nullopt);
        });
    }
    // A real file's description, as the desktop gives it; a missing one fails.
    void selectArchive(const QString& path, Done<SelectedArchive> done) override {
        selected.push_back(path);
        later([path, done] {
            const QFileInfo file(path);
            if (!file.exists()) {
                return done(std::nullopt, brenmoor::domain::WorkflowError::notFound(
                                              QStringLiteral("no such file")));
            }
            if (!file.isFile()) return done(std::nullopt, error("not a file"));
            done(SelectedArchive{path, file.fileName(), file.size()}, std::nullopt);
        });
    }
    void releaseArchive(const SelectedArchive& archive, DoneVoid done) override {
        released.push_back(archive.path);
        later([done] { done(std::nullopt); });
    }
    void createWorkspace(Done<QString> done) override {
        static int serial = 0;  // unique across gateways, as real work folders are
        const QString path =
            QDir(tempRoot_).filePath(QStringLiteral("brenmoor-job-%1").arg(++serial));
        QDir().mkpath(path);
        if (holdWorkspace) {
            held_ = [done, path] { done(path, std::nullopt); };
            return;
        }
        later([done, path] { done(path, std::nullopt); });
    }
    void releaseHeldWorkspace() { std::exchange(held_, nullptr)(); }
    bool workspaceHeld() const { return static_cast<bool>(held_); }
    void releaseHeldChoose() { std::exchange(heldChoose_, nullptr)(); }  // as if closed
    void releaseHeldExport() { std::exchange(heldExport_, nullptr)(); }  // as if closed

    void removeWorkspace(const QString& path, DoneVoid done) override {
        removed.push_back(path);
        events.push_back(QStringLiteral("removed ") + path);
        if (!removeFails) QDir(path).removeRecursively();
        const bool fails = removeFails;
        later([done, fails] { done(fails ? error("folder is busy") : Failure()); });
    }
    void exportZip(const QString&, const QString& resultPath, const QString& suggestedName,
                   std::function<void(brenmoor::domain::SaveProgress)> progressed,
                   Done<QString> done) override {
        exported.push_back(suggestedName);
        if (exportCopying) {
            copyProgress_ = progressed;
            copyDone_ = [this, done, resultPath](bool finished) {
                if (!finished) {
                    return done(std::nullopt, brenmoor::domain::WorkflowError::cancelled(
                                                  QStringLiteral("Save cancelled")));
                }
                QFile::copy(resultPath, exportDestination);
                done(exportDestination, std::nullopt);
            };
            later([progressed] { progressed({0, 100}); });
            return;
        }
        if (exportRuns) {
            running_ = [this, done, resultPath] {
                QFile::copy(resultPath, exportDestination);
                events.push_back(QStringLiteral("export finished"));
                later([this, done] { done(exportDestination, std::nullopt); });
            };
            return;
        }
        if (holdExport) {
            heldExport_ = [done] { done(std::nullopt, std::nullopt); };
            return;
        }
        later([this, done, resultPath] {
            switch (exportAnswer) {
                case ExportAnswer::Close:
                    return done(std::nullopt, std::nullopt);
                case ExportAnswer::SourceOverwrite:
                    return done(std::nullopt, brenmoor::domain::WorkflowError::sourceOverwrite(
                                                  "PlatformError(source_overwrite)"));
                case ExportAnswer::Fail:
                    return done(std::nullopt, error("disk full"));
                case ExportAnswer::Save:
                    QFile::copy(resultPath, exportDestination);
                    return done(exportDestination, std::nullopt);
            }
        });
    }
    void tellCopied(qint64 copied, qint64 total) { copyProgress_({copied, total}); }
    void finishCopy() { std::exchange(copyDone_, nullptr)(true); }
    bool copying() const { return static_cast<bool>(copyDone_); }
    void cancelExport() override {
        ++cancelledExports;
        if (!copyDone_) return;
        later([done = std::exchange(copyDone_, nullptr)] { done(false); });
    }
    void finishPendingWork() override {
        if (running_) std::exchange(running_, nullptr)();
    }
    void temporarySpace(Done<brenmoor::domain::TemporarySpace> done) override {
        ++spaceAsked;
        later([this, done] {
            done(brenmoor::domain::TemporarySpace{QStringLiteral("/tmp"), temporaryFree},
                 std::nullopt);
        });
    }
    void askToDropResult(const QString& zipName, brenmoor::domain::UnsavedResultLeaving leaving,
                         Done<bool> done) override {
        dropQuestions.emplace_back(zipName, leaving);
        later([this, done] { done(dropUnsaved, std::nullopt); });
    }
    void reveal(const QString& path, DoneVoid done) override {
        revealed.push_back(path);
        const bool fails = revealFails;
        later([done, fails] { done(fails ? error("no file manager") : Failure()); });
    }

  private:
    static Failure error(const char* text) {
        return brenmoor::domain::WorkflowError::other(QString::fromUtf8(text));
    }
    // An answer still on its way when the gateway goes is dropped with it: the next test's
    // event loop would run it on a gateway no more.
    template <typename F>
    void later(F f) {
        QTimer::singleShot(0, &answers_, f);
    }

    QString tempRoot_;
    std::function<void()> held_;
    std::function<void()> heldExport_;
    std::function<void()> heldChoose_;
    std::function<void()> running_;
    std::function<void(brenmoor::domain::SaveProgress)> copyProgress_;
    std::function<void(bool finished)> copyDone_;
    QObject answers_;  // the context of the answers on their way; goes first
};
