#pragma once

// What brenmoor-convert says, in the user's language: the messages are English in the source
// and other languages come from the message catalogues installed with the program (GNU
// gettext), chosen by LANGUAGE, LC_ALL, LC_MESSAGES and LANG. A build without gettext (the
// Windows one) says everything in English.

#include <initializer_list>
#include <string>
#include <string_view>

namespace brenmoor::cli {

// Takes the user's locale and the program's catalogues, found relative to the program file, so
// a build tree and an installation both work. Called once, before anything is said.
void start_translation();

// The user's words for an English message.
std::string translated(std::string_view english);

// The user's words for an English message with "%s" in it: each "%s" is replaced by the next
// value and "%%" by "%", as printf would, but without printf's trust in the text.
std::string message(std::string_view english, std::initializer_list<std::string_view> values);

// The decimal mark of the user's locale.
std::string decimal_mark();

}  // namespace brenmoor::cli
