#pragma once
// The row painter: draws one signal into one row of the waveform strip (background, selected
// segment, grid, waveform with its labels, main cursor). It keeps no state between calls and
// writes nothing into the signal; its only output besides pixels is the clamped cursor column.

#include <array>
#include <cstdint>
#include <string>

#include "platform/Canvas.h"
#include "waveforms/WaveformUtils.h"

constexpr TColor clRowSelectedEditing = 0x008EE203;
constexpr TColor clRowSelected = 0x00F0CAA6;
constexpr TColor clRowEditing = 0x0080FFC8;
constexpr TColor clRowNormal = 0x00FFFFFF;
constexpr TColor clSegmentTint = 0x0010DF40;

extern const std::array<std::string, 3> OrdinalNames;

void DrawSignal(TCanvas& Canvas, PSignalRec Data, const TRect& Rect, int32_t FirstNodeHeight, int32_t Width,
                bool RowSelected, bool ForceGrid, bool Dragging, bool InsertMode, bool FillHigh, bool ShowXes,
                int32_t StartMoment, int32_t& CursorX, long double Zoom);

// The same row painted segment by segment, every segment of the signal one after the other, with
// nothing skipped. DrawSignal paints the same pixels while skipping work that cannot change
// one; this form is the yardstick it is checked against.
void DrawSignalEverySegment(TCanvas& Canvas, PSignalRec Data, const TRect& Rect, int32_t FirstNodeHeight, int32_t Width,
                            bool RowSelected, bool ForceGrid, bool Dragging, bool InsertMode, bool FillHigh,
                            bool ShowXes, int32_t StartMoment, int32_t& CursorX, long double Zoom);

int32_t DrawDiscreteSegment(TCanvas& Canvas, PSignal Signal, int32_t PrevX, const TRect& Rect, int32_t SegmentIndex,
                            int32_t YLow, int32_t YHigh, int32_t YMid, int32_t StartMoment, long double Zoom,
                            bool FillHigh, TColor FillColor);

void DrawBusShape(TCanvas& Canvas, int32_t X, int32_t PrevX, int32_t YLow, int32_t YHigh, int32_t YMid);

void DrawGrid(TCanvas& Canvas, bool ForceGrid, bool Dragging, bool InsertMode, int32_t TopY, int32_t BottomY,
              int32_t Width, int32_t StartMoment, int32_t& CursorX, long double Zoom);

void DrawMainCursor(TCanvas& Canvas, int32_t TopY, int32_t BottomY, int32_t Width, int32_t& CursorX);

int32_t DrawDiscreteToClockSegment(TCanvas& Canvas, PSignal Signal, int32_t PrevX, const TRect& Rect,
                                   int32_t SegmentIndex, int32_t YLow, int32_t YHigh, int32_t StartMoment,
                                   long double Zoom, bool FillHigh, TColor FillColor);

int32_t DrawClockToDiscreteSegment(TCanvas& Canvas, PSignal Signal, int32_t PrevX, const TRect& Rect,
                                   int32_t SegmentIndex, int32_t YLow, int32_t YHigh, int32_t StartMoment,
                                   long double Zoom, bool FillHigh, TColor FillColor);

int32_t DrawClockSegment(TCanvas& Canvas, PSignal Signal, int32_t PrevX, const TRect& Rect, int32_t SegmentIndex,
                         int32_t YLow, int32_t YHigh, int32_t StartMoment, long double Zoom, bool FillHigh);

void DrawClockPattern(TCanvas& Canvas, PSignal Signal, const TRect& Rect, int32_t SegmentIndex, int32_t YLow,
                      int32_t YHigh, int32_t StartMoment, long double Zoom);
