#include "cli/command_line.h"

namespace brenmoor::cli {
namespace {

CommandLine usage_error(std::string message) {
    CommandLine line;
    line.action = CommandLine::Action::UsageError;
    line.error = std::move(message);
    return line;
}

}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& args) {
    CommandLine line;
    bool options_done = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (options_done || arg == "-" || arg.empty() || arg[0] != '-') {
            line.inputs.push_back(arg);
        } else if (arg == "--") {
            options_done = true;
        } else if (arg == "--help" || arg == "-h") {
            line.action = CommandLine::Action::Help;
            return line;
        } else if (arg == "--version") {
            line.action = CommandLine::Action::Version;
            return line;
        } else if (arg == "-q" || arg == "--quiet") {
            line.quiet = true;
        } else if (arg == "-o" || arg == "--output" || arg.rfind("--output=", 0) == 0 ||
                   arg.rfind("-o", 0) == 0) {
            if (line.output) return usage_error("-o may be given once");
            if (arg.rfind("--output=", 0) == 0) {
                line.output = arg.substr(9);
            } else if (arg.size() > 2 && arg[1] == 'o') {
                line.output = arg.substr(2);
            } else if (i + 1 < args.size()) {
                line.output = args[++i];
            } else {
                return usage_error("option " + arg + " needs a file name");
            }
            if (line.output->empty()) return usage_error("the output name is empty");
        } else {
            return usage_error("unknown option " + arg);
        }
    }
    if (line.inputs.empty()) return usage_error("no input archive given");
    if (line.output && line.inputs.size() > 1)
        return usage_error("-o takes one input archive only");
    return line;
}

std::string usage_text() {
    return "Usage: brenmoor-convert [-o OUTPUT.zip] [-q] INPUT.rar...\n"
           "Converts RAR archives (RAR 1.5-4.x and RAR5) into new ZIP files.\n"
           "\n"
           "Without -o each archive is converted beside itself, with \".rar\" replaced by\n"
           "\".zip\". An existing file is never overwritten and the source is never written.\n"
           "\n"
           "  -o, --output FILE  write the ZIP to FILE (one input only)\n"
           "  -q, --quiet        no progress line and no summary\n"
           "  -h, --help         show this help and exit\n"
           "      --version      show the version and exit\n"
           "\n"
           "Exit status: 0 when every archive was converted, otherwise the status of the first\n"
           "failure: 1 job not created, 2 not a RAR archive, 3 file error, 4 cancelled,\n"
           "5 password-protected, 6 unsupported entry, 7 damaged archive, 8 over a limit,\n"
           "9 internal error, 10 multi-volume archive; 64 for a usage error.\n";
}

}  // namespace brenmoor::cli
