#pragma once

#include <QtTest>
#include <memory>

#include "application/conversion_controller.h"
#include "archive_core/native_archive_converter.h"
#include "core/include/brenmoor_core.h"
#include "tests/application/scripted_gateway.h"

// The real controller, converter and core with a scripted gateway, and the steps that bring the
// workflow into any phase and keep it there (the work folder or the save dialog held open for
// the busy phases). For tests above the controller.
class WorkflowDriver {
  public:
    using Phase = brenmoor::application::ConversionController::ConversionPhase;

    WorkflowDriver(const QString& coreLibrary, const QString& tempRoot)
        : gateway(std::make_shared<ScriptedGateway>(tempRoot)),
          converter(std::make_shared<brenmoor::archive_core::NativeBindings>(coreLibrary),
                    BRENMOOR_STANDARD_MAX_BYTES, BRENMOOR_STANDARD_MAX_ENTRIES),
          controller(converter, gateway, [this](const QString& line) { log.append(line); }) {}

    // The user picks `archive` in the open dialog.
    bool choose(const brenmoor::domain::SelectedArchive& archive) {
        gateway->archivesToChoose.push_back(archive);
        controller.chooseArchive();
        return QTest::qWaitFor([this] { return !controller.busy(); });
    }

    // From idle: choose `archive` (a real RAR; for the password step, a protected one) and go
    // on to `phase`.
    bool reach(Phase phase, const brenmoor::domain::SelectedArchive& archive) {
        if (phase == Phase::idle) return true;
        if (!choose(archive)) return false;
        if (phase == Phase::ready) return true;
        if (phase == Phase::awaitingPassword) {
            controller.convert();
            return QTest::qWaitFor([this, phase] { return controller.phase() == phase; });
        }
        if (phase == Phase::converting || phase == Phase::cancelling) {
            gateway->holdWorkspace = true;
            controller.convert();
            if (!QTest::qWaitFor([this] { return gateway->workspaceHeld(); })) return false;
            if (phase == Phase::cancelling) controller.cancel();
            return controller.phase() == phase;
        }
        controller.convert();
        if (!QTest::qWaitFor([this] { return controller.phase() == Phase::readyToSave; })) {
            return false;
        }
        if (phase == Phase::saving) gateway->holdExport = true;
        if (phase != Phase::readyToSave) controller.save();
        if (phase == Phase::done) {
            return QTest::qWaitFor([this] { return controller.phase() == Phase::done; });
        }
        return controller.phase() == phase;
    }

    std::shared_ptr<ScriptedGateway> gateway;
    brenmoor::archive_core::NativeArchiveConverter converter;
    brenmoor::application::ConversionController controller;
    QStringList log;
};
