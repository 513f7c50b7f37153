#pragma once
// The pixel rules every canvas surface shares, so that each surface paints the same pixels: the
// conversion of TColor ($00BBGGRR) to Qt's colours, the pixels of a line and the part of an area
// that a surface can show. All arithmetic is 64-bit, so any 32-bit coordinates are handled;
// what these helpers hand on lies inside the given clip rectangle.

#include <algorithm>
#include <cstdint>

#include <QColor>
#include <QRgb>

#include "platform/Canvas.h"

// $00BBGGRR -> opaque Qt colour; the top byte of a TColor is ignored.
inline QRgb ToQRgb(TColor Color) { return qRgb(Color & 0xFF, (Color >> 8) & 0xFF, (Color >> 16) & 0xFF); }
inline QColor ToQColor(TColor Color) { return QColor::fromRgb(ToQRgb(Color)); }
// Qt colour -> $00BBGGRR; its alpha is dropped.
inline TColor FromQColor(const QColor& Color)
{
  return static_cast<TColor>(Color.red() | (Color.green() << 8) | (Color.blue() << 16));
}

// The pixels of columns [X1, X2) and rows [Y1, Y2) that lie inside Clip, in Out. False, with Out
// untouched, when there are none.
inline bool ClipArea(int64_t X1, int64_t Y1, int64_t X2, int64_t Y2, const TRect& Clip, TRect& Out)
{
  X1 = std::max<int64_t>(X1, Clip.Left);
  Y1 = std::max<int64_t>(Y1, Clip.Top);
  X2 = std::min<int64_t>(X2, Clip.Right);
  Y2 = std::min<int64_t>(Y2, Clip.Bottom);
  if (X1 >= X2 || Y1 >= Y2)
    return false;
  Out = {int32_t(X1), int32_t(Y1), int32_t(X2), int32_t(Y2)};
  return true;
}

// Calls Fill(X1, Y1, X2, Y2, IsOutline) for each area of Rectangle(X1, Y1, X2, Y2) that lies inside
// Clip, both ends inclusive: first the inside (when Filled), then the four outline edges. The
// rectangle covers columns X1..X2-1 and rows Y1..Y2-1; an empty one paints nothing.
template <typename TFillFn>
inline void ForEachRectangleArea(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, bool Filled, const TRect& Clip,
                                 TFillFn&& Fill)
{
  if (X2 <= X1 || Y2 <= Y1)
    return;
  TRect Part;
  if (Filled && ClipArea(X1, Y1, X2, Y2, Clip, Part))
    Fill(Part.Left, Part.Top, Part.Right - 1, Part.Bottom - 1, false);
  auto Edge = [&](int64_t L, int64_t T, int64_t R, int64_t B) {
    if (ClipArea(L, T, R, B, Clip, Part))
      Fill(Part.Left, Part.Top, Part.Right - 1, Part.Bottom - 1, true);
  };
  Edge(X1, Y1, X2, int64_t(Y1) + 1);
  Edge(X1, int64_t(Y2) - 1, X2, Y2);
  Edge(X1, Y1, int64_t(X1) + 1, Y2);
  Edge(int64_t(X2) - 1, Y1, X2, Y2);
}

// The runs of a line that is neither level nor plumb; see ForEachLineRun.
template <typename TRunFn>
void ForEachSlantedLineRun(int32_t FromX, int32_t FromY, int64_t Dx, int64_t Dy, const TRect& Clip, TRunFn& Run)
{
  const bool XMajor = (Dx < 0 ? -Dx : Dx) >= (Dy < 0 ? -Dy : Dy);
  const int64_t DMajor = XMajor ? Dx : Dy, DMinor = XMajor ? Dy : Dx;
  const int64_t Major = DMajor < 0 ? -DMajor : DMajor, Minor = DMinor < 0 ? -DMinor : DMinor;
  const int64_t SMajor = DMajor > 0 ? 1 : -1, SMinor = DMinor > 0 ? 1 : -1;
  const int64_t M0 = XMajor ? FromX : FromY, N0 = XMajor ? FromY : FromX;
  const int64_t Lo = XMajor ? Clip.Left : Clip.Top, Hi = XMajor ? Clip.Right : Clip.Bottom;
  const int64_t NLo = XMajor ? Clip.Top : Clip.Left, NHi = XMajor ? Clip.Bottom : Clip.Right;
  // Steps I in [0, Major) whose major coordinate M0 + SMajor * I lies in [Lo, Hi).
  int64_t IFrom = 0, ITo = Major - 1;
  if (SMajor > 0) {
    IFrom = std::max(IFrom, Lo - M0);
    ITo = std::min(ITo, Hi - 1 - M0);
  } else {
    IFrom = std::max(IFrom, M0 - (Hi - 1));
    ITo = std::min(ITo, M0 - Lo);
  }
  if (IFrom > ITo || NLo >= NHi)
    return;
  auto Emit = [&](int64_t IA, int64_t IB, int64_t N) {
    if (N < NLo || N >= NHi)
      return;
    const int64_t A = M0 + SMajor * IA, B = M0 + SMajor * IB;
    const auto MLo = int32_t(std::min(A, B)), MHi = int32_t(std::max(A, B));
    if (XMajor)
      Run(MLo, int32_t(N), MHi, int32_t(N));
    else
      Run(int32_t(N), MLo, int32_t(N), MHi);
  };
  // round(I * Minor / Major), halves up: I * Minor stays below 2^64 because I < Major < 2^32 and
  // Minor <= Major, so it is taken apart into quotient and remainder without overflow.
  const auto UMajor = uint64_t(Major);
  auto MinorAt = [&](int64_t I) {
    const uint64_t P = uint64_t(I) * uint64_t(Minor);
    const uint64_t Q = P / UMajor + (2 * (P % UMajor) >= UMajor ? 1 : 0);
    return N0 + SMinor * int64_t(Q);
  };
  int64_t RunStart = IFrom;
  int64_t N = MinorAt(IFrom);
  for (int64_t I = IFrom + 1; I <= ITo; ++I) {
    const int64_t Next = MinorAt(I);
    if (Next != N) {
      Emit(RunStart, I - 1, N);
      RunStart = I;
      N = Next;
    }
  }
  Emit(RunStart, ITo, N);
}

// Calls Run(X1, Y1, X2, Y2) for each straight run of pixels of the line from (FromX, FromY) to
// (ToX, ToY) that lies inside Clip: both ends inclusive, X1 <= X2 and Y1 <= Y2, one row or one
// column. The end pixel (ToX, ToY) is not part of the line. A slanted line takes one pixel per
// step along its longer axis, the other coordinate rounded half up from the start point; only the
// steps whose pixels can fall inside Clip are walked.
template <typename TRunFn>
inline void ForEachLineRun(int32_t FromX, int32_t FromY, int32_t ToX, int32_t ToY, const TRect& Clip, TRunFn&& Run)
{
  const int64_t Dx = int64_t(ToX) - FromX, Dy = int64_t(ToY) - FromY;
  if (Dx != 0 && Dy != 0) {
    ForEachSlantedLineRun(FromX, FromY, Dx, Dy, Clip, Run);
    return;
  }
  // Level and plumb lines, the painters' everyday lines: one run from the start pixel up to the
  // end pixel, or nothing for a line of no length.
  const int64_t X1 = Dx < 0 ? int64_t(ToX) + 1 : FromX, X2 = Dx > 0 ? int64_t(ToX) - 1 : FromX;
  const int64_t Y1 = Dy < 0 ? int64_t(ToY) + 1 : FromY, Y2 = Dy > 0 ? int64_t(ToY) - 1 : FromY;
  TRect Part;
  if ((Dx != 0 || Dy != 0) && ClipArea(X1, Y1, X2 + 1, Y2 + 1, Clip, Part))
    Run(Part.Left, Part.Top, Part.Right - 1, Part.Bottom - 1);
}
