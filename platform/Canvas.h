#pragma once
// A small drawing surface in the manner of the painters' original canvas: a pen, a brush and a
// font colour held as state, and a handful of primitives whose pixel rules the row painters
// rely on. Colours are TColor values $00BBGGRR (red in the low byte).

#include <cstdint>
#include <limits>
#include <string>

class QImage;

using TColor = int32_t;

// The platform's fixed named colours that the windows use.
constexpr TColor clMaroon = 0x000080;

enum TBrushStyle : uint8_t { bsSolid, bsClear };

struct TCanvasPen {
  TColor Color = 0x000000;
};

struct TCanvasBrush {
  TColor Color = 0xFFFFFF;
  TBrushStyle Style = bsSolid;
};

struct TCanvasFont {
  TColor Color = 0x000000;
};

struct TPoint {
  int32_t X = 0;
  int32_t Y = 0;
};

struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
};

class TCanvas {
public:
  virtual ~TCanvas() = default;

  TCanvasPen Pen;
  TCanvasBrush Brush;
  TCanvasFont Font;

  // The pen position that MoveTo sets and LineTo leaves at its end point.
  TPoint PenPos;

  void MoveTo(int32_t X, int32_t Y) { PenPos = {X, Y}; }
  // Draws from the pen position to (X, Y) with the pen colour; the end pixel itself is not painted.
  virtual void LineTo(int32_t X, int32_t Y) = 0;
  // Fills columns X1..X2-1 and rows Y1..Y2-1 with the brush (unless the brush is clear) and
  // outlines that area with the pen.
  virtual void Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) = 0;
  // Text with its top-left corner at (X, Y); a solid brush paints the text's background.
  virtual void TextOut(int32_t X, int32_t Y, const std::string& Text) = 0;
  // Copies a finished picture onto the canvas with its top-left corner at (X, Y), in one step.
  virtual void Draw(int32_t X, int32_t Y, const QImage& Bitmap) = 0;
  virtual int32_t TextWidth(const std::string& Text) = 0;
  virtual int32_t TextHeight(const std::string& Text) = 0;

  // The pixels a primitive can reach: columns Left..Right-1, rows Top..Bottom-1. Painters use it
  // to skip work that cannot change a pixel; a surface that does not know its bounds reports an
  // unbounded area, so nothing is skipped.
  virtual TRect ClipRect() const
  {
    constexpr int32_t Lo = std::numeric_limits<int32_t>::min();
    constexpr int32_t Hi = std::numeric_limits<int32_t>::max();
    return {Lo, Lo, Hi, Hi};
  }
};
