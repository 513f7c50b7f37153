#pragma once
// Event-list work behind the strip's mouse editing: finding the edge near a moment and adding an
// event at a clicked moment. Plain functions over the signal model.

#include <cstdint>

#include "waveforms/WaveformUtils.h"

// The first event whose moment lies within Reach of Moment (both ends included): its index in
// Index and True; False, and Index untouched, when none does.
bool FindEventNearMoment(const TSignal& Signal, long double Moment, long double Reach, int32_t& Index);

// Adds an event at Moment, of the pattern type of the signal's latest event (discrete for an empty
// signal), puts it in moment order and gives a discrete one the inverse of the level before it
// (1 at the front), so that consecutive clicks alternate the levels. Returns its index.
int32_t InsertEventAtMoment(TSignal& Signal, int32_t Moment);
