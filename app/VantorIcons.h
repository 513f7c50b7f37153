#pragma once
// The main window's pictures, drawn by the program itself: the four page pictures (24 x 24:
// the four LEDs, square waves, a command list, a display reading 123), the LED buttons'
// colour swatches (24 x 24) and the small menu picture of the speed buttons (16 x 16). Each is
// a fresh image with transparency (premultiplied ARGB); nothing is read from disk.

#include <QImage>

#include "platform/Canvas.h"

// The LED colours of the swatches and the page picture ($00BBGGRR).
constexpr TColor LEDYellow = 0x00D7FF;
constexpr TColor LEDOrange = 0x008CFF;
constexpr TColor LEDGreen = 0x30C030;
constexpr TColor LEDRed = 0x2020E0;

QImage DrawLEDsPageIcon();
QImage DrawWavesPageIcon();
QImage DrawCommandListPageIcon();
QImage DrawDigitsPageIcon();
// A square swatch of Colour with a thin grey border, on a transparent margin.
QImage DrawLEDSwatch(TColor Colour);
QImage DrawMenuGlyph();
