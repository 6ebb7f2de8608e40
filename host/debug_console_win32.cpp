/*
 * Finds a console, the parent's or a new one under a debugger, and reopens stdout and stderr on
 * it. Without one it returns early and leaves the streams untouched.
 */
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <iostream>

#include "host/debug_console.h"

namespace brenmoor::host {

void openDebugConsole() {
    if (!::AttachConsole(ATTACH_PARENT_PROCESS)) {
        if (!::IsDebuggerPresent() || !::AllocConsole()) return;
    }
    FILE* stream = nullptr;
    if (::freopen_s(&stream, "CONOUT$", "w", stdout) != 0) {
        ::_dup2(::_fileno(stdout), 1);
    }
    if (::freopen_s(&stream, "CONOUT$", "w", stderr) != 0) {
        ::_dup2(::_fileno(stdout), 2);
    }
    std::ios::sync_with_stdio();
}

}  // namespace brenmoor::host
