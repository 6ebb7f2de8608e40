#include "platform/toolkit_language.h"

namespace brenmoor::platform {

// Windows' own dialogs speak the system's language; none takes it from the program.
void speakTheProgramsLanguageInToolkits() {}

QProcessEnvironment usersEnvironment() {
    return QProcessEnvironment::systemEnvironment();
}

}  // namespace brenmoor::platform
