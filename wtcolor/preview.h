// The sample chart of the colour program: every colour category drawn
// once over a fixed piece of the North Pacific, so a change of colour shows
// at once where the chart would show it.
#pragma once

#include "mapbkrnd/chart.h"
#include "wtcolor/editor.h"

// The fixed window, 30N to 50N and 150W to 110W.
ChartState PreviewChart();

// Frame ring, coastlines, grid, the product circles, the sample track, the
// storms, the zoom box, the ship information text and the sample button.
// Sets map.chart to the preview window. Drawn from and back to screen
// pixels, the state the colour program rests in.
void DrawPreview(MapBackground& map, const ColourScreen& screen);
