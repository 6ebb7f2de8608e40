#pragma once

#include <QProcessEnvironment>

namespace brenmoor::platform {

// The desktop's own file chooser (GTK's, loaded into the program by Qt's GTK platform theme)
// takes its words from the program's message language, which is the user's unless told. The
// program speaks Russian whatever the system's language: this tells the toolkits so, before the
// application object exists. The C library's own messages, which reach only the diagnostic log,
// stay English. Nothing where the toolkits do not take the language from the program.
void speakTheProgramsLanguageInToolkits();

// The environment as the user gave it, for the programs the program starts (a file manager):
// they speak the user's language, not the program's.
QProcessEnvironment usersEnvironment();

}  // namespace brenmoor::platform
