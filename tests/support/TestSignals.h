#pragma once
// Signals for tests, built from a list of (moment, level) events of one value byte each.

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "waveforms/WaveformUtils.h"

// One event of a test signal: its moment and level.
struct TEdge {
  int32_t Moment;
  uint8_t Level;
  bool operator==(const TEdge&) const = default;
};

inline void PrintTo(const TEdge& E, std::ostream* Os) { *Os << "(" << E.Moment << ", " << int(E.Level) << ")"; }
using TRowEdges = std::vector<TEdge>;

inline std::unique_ptr<TSignal> MakeSignal(const std::string& Name, const TRowEdges& Edges = {},
                                           TSignalUsedType Type = sutNumeric, uint16_t BitWidth = 1)
{
  auto S = std::make_unique<TSignal>();
  S->Name = Name;
  S->UsedType = Type;
  S->BitWidth = BitWidth;
  for (const TEdge& E : Edges) {
    TSignalEvent Event;
    Event.Moment = E.Moment;
    Event.Value.NumericBytes = {E.Level};
    S->Events.push_back(Event);
  }
  return S;
}
