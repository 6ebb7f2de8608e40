#pragma once

class QWindow;

namespace brenmoor::platform {

// Asks for the person's attention on the program's window, as work ended while another window
// was in front: on X11 the window's urgency hint (ICCCM, which task bars show without a window
// manager's help too) and the desktop's "demands attention" state; on Windows the task-bar
// button flashes. dropAttention() takes it back once the window is in front.
void askForAttention(QWindow& window);
void dropAttention(QWindow& window);

}  // namespace brenmoor::platform
