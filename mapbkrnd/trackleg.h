// Straight pieces of a track in the chart's line styles, and stepping along
// a rhumb line.
#pragma once

#include <cstdint>

// The position reached from (lat0, lon0) after distance nautical miles on
// the course (degrees from north), moving in steps of step miles. With
// crossesDateline a western result comes back east of 180.
void RhumbStep(float lat0, float lon0, float step, float distance, float course,
               float crossesDateline, float& lat, float& lon);

// Window units (chart minutes) of `pixels` screen pixels across, in the
// chart state.
float PixelWidth(int pixels);

// A circle of radius window units round a point, or the point's pixel when
// the radius is not above 0: the marks of track ends, DR points, storm fixes
// and daily positions. (x, y) in chart minutes; the second form in degrees.
void CircleOrPoint(double x, double y, double radius, int colour);
void CircleOrPointAt(float lat, float lon, double radius, int colour);

// The leg (lat1, lon1)-(lat2, lon2) in style 1-9 (see the table in the
// source) and circles of radius (window units; 0 = a pixel) round both
// ends, in the chart state (chart.h).
void DrawTrackLeg(float lat1, float lon1, float lat2, float lon2, float radius, int colour,
                  int style, float crossesDateline);
