#pragma once

#include <QString>
#include <cstdint>
#include <utility>

namespace brenmoor::domain {

// Why an operation of the workflow failed, as the controller tells failures apart: a native
// job's status, a save onto the source archive, or anything else (a file-system or start-up
// failure). `detail` is the failure's text form for the diagnostic log.
struct WorkflowError {
    enum class Kind { Archive, SourceOverwrite, Other };

    Kind kind = Kind::Other;
    std::int32_t status = 0;  // the job's brenmoor_status, for Archive
    QString detail;

    static WorkflowError archive(std::int32_t status, QString detail) {
        return {Kind::Archive, status, std::move(detail)};
    }
    static WorkflowError sourceOverwrite(QString detail) {
        return {Kind::SourceOverwrite, 0, std::move(detail)};
    }
    static WorkflowError other(QString detail) { return {Kind::Other, 0, std::move(detail)}; }
};

}  // namespace brenmoor::domain
