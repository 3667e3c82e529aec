// Forecast animation: one chart per available forecast step, rendered
// through the chart redraw and kept as screen images in the weather
// directory ("01F." ... "10F."), then played under a small control panel
// (speed slider, pause, single steps, exit).
#pragma once

#include "wtview/viewer.h"

// Renders the frames when they are stale, plays them until the operator
// leaves, and leaves the selection at the step of the frame shown last.
void AnimateForecast(Viewer& viewer);

// The control panel on the right: SPEED, the slider, PAUSE, << >>, EXIT.
void DrawAnimationPanel(bool paused);

// Frame interval of a delay 0 (fastest) .. 100000 (slowest): 40 ms to
// about a second, so the speed is the same on any machine.
int FrameIntervalMs(double delay);

// The suffix of frame n's screen image: "01F." ... "10F.".
std::string FrameSuffix(int n);
