#pragma once

#include <QString>
#include <utility>

namespace brenmoor::domain {

// Why an operation of the file gateway failed, as the workflow tells failures apart: a save
// onto the source archive, a file to read that is not there, a save the person stopped, or
// anything else (a file-system failure, a dialog or program that could not start). `detail` is
// the failure's text form for the diagnostic log.
struct WorkflowError {
    enum class Kind { SourceOverwrite, NotFound, Cancelled, Other };

    Kind kind = Kind::Other;
    QString detail;

    static WorkflowError sourceOverwrite(QString detail) {
        return {Kind::SourceOverwrite, std::move(detail)};
    }
    static WorkflowError notFound(QString detail) {
        return {Kind::NotFound, std::move(detail)};
    }
    static WorkflowError cancelled(QString detail) {
        return {Kind::Cancelled, std::move(detail)};
    }
    static WorkflowError other(QString detail) { return {Kind::Other, std::move(detail)}; }
};

}  // namespace brenmoor::domain
