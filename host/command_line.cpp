/*
 * Reads the arguments in one pass into a single request and supplies the texts printed for
 * requests that open no window. The loop may set an archive and an unknown option along the way;
 * the lines after it clear whichever does not belong to the final request, so callers can rely on
 * the request alone.
 */
#include "host/command_line.h"

#include <QDir>
#include <QUrl>

#include "domain/filled_sentence.h"
#include "generated/version.h"
#include "host/command_line_texts.h"

namespace brenmoor::host {
namespace {

// A lone "-" is too short to count as an option and is taken as an archive name.
bool isOption(const QString& argument) {
    return argument.size() > 1 && argument.startsWith(u'-');
}

// The archive named by `argument`, as an absolute local path; none for another machine's.
std::optional<QString> archivePath(QString argument) {
    if (argument.isEmpty()) return std::nullopt;
    if (argument.startsWith(QStringLiteral("file:"))) {
        const QUrl url(argument);
        const bool onThisMachine =
            url.host().isEmpty() || url.host() == QStringLiteral("localhost");
        if (!url.isLocalFile() || !onThisMachine) return std::nullopt;
        argument = url.toLocalFile();
    }
    return QDir::current().absoluteFilePath(argument);
}

}  // namespace

CommandLine readCommandLine(const QStringList& arguments) {
    CommandLine line;
    bool named = false;  // the first argument that is not an option was taken
    bool optionsEnded = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (!optionsEnded && argument == QStringLiteral("--")) {
            optionsEnded = true;
        } else if (!optionsEnded &&
                   (argument == QStringLiteral("--help") || argument == QStringLiteral("-h"))) {
            // Returns at once, so help wins over anything read before it, while --version only
            // sets the request and lets a later --help still be found.
            return CommandLine{CommandLine::Request::help, std::nullopt, {}};
        } else if (!optionsEnded &&
                   (argument == QStringLiteral("--version") || argument == QStringLiteral("-v"))) {
            line.request = CommandLine::Request::version;
        } else if (!optionsEnded && isOption(argument)) {
            // Keeps the first unknown option and never replaces a version request: "-x -y" reports
            // -x, and "-x --version" ends as version.
            if (line.request == CommandLine::Request::openWindow) {
                line.request = CommandLine::Request::usageError;
                line.unknownOption = argument;
            }
        } else if (!named) {
            // Set even when archivePath() gives none, so a later argument never takes the place of
            // a refused first one.
            named = true;
            line.archive = archivePath(argument);
        }
    }
    if (line.request != CommandLine::Request::openWindow) line.archive.reset();
    if (line.request != CommandLine::Request::usageError) line.unknownOption.clear();
    return line;
}

QString helpText() {
    return QString::fromUtf8(texts::kHelp);
}

QString versionText() {
    return domain::filledSentence(texts::kVersionLine, {QString::fromLatin1(kVersion)});
}

QString usageErrorText(const QString& unknownOption) {
    return domain::filledSentence(texts::kUnknownOption, {unknownOption});
}

}  // namespace brenmoor::host
