#include "cli/progress_display.h"

#include <cstdio>
#include <utility>

#include "cli/progress_line.h"
#include "cli/progress_text.h"
#include "cli/terminal.h"

namespace brenmoor::cli {
namespace {

// Back to the line's start and erase it.
constexpr const char* kEraseLine = "\r\x1b[2K";

}  // namespace

ProgressDisplay::ProgressDisplay(Telling telling, std::string name)
    : telling_(telling), name_(std::move(name)) {}

ProgressDisplay::~ProgressDisplay() {
    clear();
}

void ProgressDisplay::show(const JobProgress& progress) {
    if (telling_ != Telling::Terminal) return;
    estimate_.add(progress.seconds, progress.bytes);
    // One column short of the width: a line that fills the last column wraps on some terminals,
    // and the next redraw would start on the line below.
    const std::size_t width = terminal_width() - 1;
    const std::string line = fitted(progress_line(name_, progress, estimate_), width);
    std::fprintf(stderr, "%s%s", kEraseLine, line.c_str());
    std::fflush(stderr);
    shown_ = true;
}

void ProgressDisplay::clear() {
    if (!shown_) return;
    std::fprintf(stderr, "%s", kEraseLine);
    std::fflush(stderr);
    shown_ = false;
}

}  // namespace brenmoor::cli
