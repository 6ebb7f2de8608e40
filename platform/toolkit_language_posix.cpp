#include <libintl.h>

#include <QByteArray>
#include <QtGlobal>
#include <optional>

#include "platform/toolkit_language.h"

namespace brenmoor::platform {
namespace {

// Taken before the first change, before any other thread starts; only read after. None until
// the program changes anything: then the environment as it is now is the user's.
std::optional<QProcessEnvironment>& usersOwn() {
    static std::optional<QProcessEnvironment> environment;
    return environment;
}

// gettext ignores LANGUAGE where messages are in the "C" locale.
bool messagesInTheCLocale() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QByteArray value = qgetenv(variable);
        if (!value.isEmpty()) return value == "C" || value == "POSIX";
    }
    return true;
}

}  // namespace

void speakTheProgramsLanguageInToolkits() {
    if (!usersOwn()) usersOwn() = QProcessEnvironment::systemEnvironment();
    // A locale forced for everything (LC_ALL=C) is the user's word for messages too.
    if (!qEnvironmentVariableIsEmpty("LC_ALL") && messagesInTheCLocale()) return;
    if (messagesInTheCLocale()) qputenv("LC_MESSAGES", "C.UTF-8");
    qputenv("LANGUAGE", "ru");
    // No catalogue for the C library's own messages: its error texts in the log stay English.
    bindtextdomain("libc", "/nonexistent");
}

QProcessEnvironment usersEnvironment() {
    return usersOwn().value_or(QProcessEnvironment::systemEnvironment());
}

}  // namespace brenmoor::platform
