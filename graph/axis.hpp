// Two orientation aids behind one switch: the axes of the current 3D view
// and a chart of the seven-band palette's colour-and-intensity cells.
#pragma once

#include "math/types.hpp"

extern Boolean DrawAxisAndPalette;  // the switch: 0 or 1

// Sets the switch: 1 for a non-zero PlaceOnScreen, else 0.
void PutAxisAndPalette(Boolean PlaceOnScreen);
// With the switch on, DisplayAxis and then DisplayPalette; else nothing.
void AxisAndPalette();
// The X, Y and Z axes from -100 to 100 in colours 35, 71 and 107, each with
// a mark in 251 at +100, projected with the current view.
void DisplayAxis();
// 7 families by 36 intensities of 4 x 4 cells, 5 pixels apart, in columns
// 5..38 and rows 12..190 (intensity 0 at the bottom).
void DisplayPalette();
