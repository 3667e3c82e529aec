// Chart symbols drawn the same way by every program that shows them.
#pragma once

// The storm symbol at a window point, in the storm colour (attribute 2),
// as turtle graphics at one pixel per unit; leaves the last point where
// the figure ends.
void DrawStormSymbol(double x, double y);
