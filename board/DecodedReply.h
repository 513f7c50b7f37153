#pragma once
// What the scope and voltmeter decoders hand back besides their values: the log lines the window
// writes for one decoding, in order, and whether the decoded values replace the shown ones.

#include <string>
#include <vector>

struct TLogLine {
  // True: a time-stamped line (the window's AddToLog). False: appended to the log as it is.
  bool Stamped = true;
  std::string Text;

  bool operator==(const TLogLine&) const = default;
};

enum TDecodeStatus {
  dsNoHeader,    // no header in the reply: nothing logged, nothing changes
  dsUnsupported, // a header the decoder cannot read: its line is logged, nothing changes
  dsIncomplete,  // the reply ends before what its header announces; see the decoder for what is kept
  dsDecoded,     // the values replace the shown ones
};
