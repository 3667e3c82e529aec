#include "mapbkrnd/symbols.h"

#include "devices/graphics.h"

void DrawStormSymbol(double x, double y) {
  gfx::SetLastPoint(x, y);
  gfx::SetDrawScale(4);
  gfx::Draw("C2U2G3R6H3");
}
