/*
 * Picks one password source when constructed and puts off reading a descriptor or file until
 * given() is called. given_ holds the password of every source but the terminal: the constructor
 * fills it from the environment and empties it again if another source wins. ask() leaves it alone
 * and writes to the caller's text.
 */
#include "cli/password_source.h"

#include "cli/translation.h"

namespace brenmoor::cli {
namespace {

constexpr const char* kVariable = "BRENMOOR_PASSWORD";

}  // namespace

PasswordSource::PasswordSource(const CommandLine& line) {
    // An empty variable is one left over, not a password.
    const bool in_environment = take_from_environment(kVariable, given_) && !given_.empty();
    if (line.password_descriptor) {
        kind_ = Kind::Descriptor;
        descriptor_ = *line.password_descriptor;
        given_.clear();
    } else if (line.password_file) {
        kind_ = Kind::File;
        file_ = *line.password_file;
        given_.clear();
    } else if (in_environment) {
        kind_ = Kind::Environment;
        // The text is in given_ already; without this, given() would report Nothing for it.
        read_ = true;
        given_read_ = {LineRead::End::Line, {}};
    } else {
        given_.clear();
        if (can_ask_on_terminal()) kind_ = Kind::Terminal;
    }
}

const SecretText& PasswordSource::given(LineRead& read) {
    if (!read_) {
        given_read_ = kind_ == Kind::Descriptor ? read_first_line(descriptor_, given_)
                      : kind_ == Kind::File     ? read_first_line(file_, given_)
                                                : LineRead{};
        // Nothing and Failed are final too: later calls repeat them without reading again.
        read_ = given_read_.end != LineRead::End::Interrupted;
    }
    read = given_read_;
    return given_;
}

LineRead PasswordSource::ask(const std::string& archive, SecretText& typed) const {
    return read_hidden_line(message("Password for %s: ", {archive}), typed);
}

std::string PasswordSource::name() const {
    if (kind_ == Kind::File) return file_;
    if (kind_ == Kind::Descriptor) return message("descriptor %s", {std::to_string(descriptor_)});
    if (kind_ == Kind::Terminal) return translated("the terminal");
    // Nowhere ends here as well as Environment.
    return kVariable;
}

}  // namespace brenmoor::cli
