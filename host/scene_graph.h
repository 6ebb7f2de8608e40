#pragma once

namespace brenmoor::host {

// Picks how Qt Quick draws the window, before the window is made. Where OpenGL can only be drawn
// by the processor (an X server without direct rendering: Xvfb, VNC, a remote display), Qt
// Quick's software renderer is used: it repaints only what changed, where software OpenGL
// redraws the whole window for every frame of an animation and takes a core from the
// conversion. A renderer chosen through Qt's own variables is left alone.
void chooseSceneGraph();

}  // namespace brenmoor::host
