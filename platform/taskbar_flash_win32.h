#pragma once

#include <windows.h>

namespace brenmoor::platform {

// Asks for the person's attention on a window's task-bar button, as Windows programs do when
// work ends while another window is in front: the button flashes until the window comes to the
// front, without Qt. `flash` is the system's FlashWindowEx; another one only for tests.
using FlashFunction = BOOL(WINAPI*)(PFLASHWINFO);
void flashTaskbarButton(HWND window, FlashFunction flash = ::FlashWindowEx);

// Stops the flashing, as the window is in front again.
void stopFlashing(HWND window, FlashFunction flash = ::FlashWindowEx);

}  // namespace brenmoor::platform
