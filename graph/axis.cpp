/*
 * Draws the axes and the palette chart once PutAxisAndPalette has set the flag, which starts at 0.
 * DisplayAxis goes through the current 3D view, whereas the chart sits at fixed screen positions.
 */
#include "graph/axis.hpp"

#include "graph/palette.hpp"
#include "graph/view3d.hpp"

Boolean DrawAxisAndPalette;

void PutAxisAndPalette(Boolean PlaceOnScreen) { DrawAxisAndPalette = PlaceOnScreen ? 1 : 0; }

void AxisAndPalette()
{
    if (DrawAxisAndPalette) {
        DisplayAxis();
        DisplayPalette();
    }
}

void DisplayAxis()
{
    for (int v = -100; v <= 100; ++v) CartesianPlot3D(float(v), 0, 0, 35);
    CartesianPlot3D(100, 0, 0, 251);
    for (int v = -100; v <= 100; ++v) CartesianPlot3D(0, float(v), 0, 71);
    CartesianPlot3D(0, 100, 0, 251);
    for (int v = -100; v <= 100; ++v) CartesianPlot3D(0, 0, float(v), 107);
    CartesianPlot3D(0, 0, 100, 251);
}

void DisplayPalette()
{
    // Color 7 at Intensity 35 starts at column 35, row 190 - 175 = 15, and reaches column 38, row
    // 12.
    for (Byte Color = 1; Color <= 7; ++Color)
        for (Byte Intensity = 0; Intensity <= MaxInten; ++Intensity)
            for (int X = 0; X <= 3; ++X)
                for (int Y = 0; Y <= 3; ++Y)
                    PutPixel(std::int16_t(5 * Color + X), std::int16_t(190 - Y - 5 * Intensity), Color, Intensity);
}
