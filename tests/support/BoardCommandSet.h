#pragma once
// The board's command set for a SimulatedBoard: what a real board keeps (reply format, LED
// assignments, the capture it would take, the voltages it would measure) and its answer to every
// command the program can send, in the four reply formats, with timing a test can fix.
//
//   SimulatedBoard Board(Commands.Handler());   // or Board.SetHandler(Commands.Handler())
//
// The handler shares the state with this object, so either may outlive the other. Every setter
// may be called while the board runs; it holds for the commands that arrive after it.
//
// Answers. A command is the text before its ";" (SimulatedBoard cuts there). Arguments are
// "KEY=VALUE" words separated by blanks, in any order. Every answer ends in CR LF except the two
// binary BIN replies. Text answers are wrapped by format:
//   JSON  a one-line JSON object, e.g. {"product":"Vantor test board","firmware":"1.0"}
//   BIN   the plain text line, e.g. PRODUCT: Vantor test board, firmware 1.0
//   XTERM the text line in bold green, "\x1B[1;32m" ... "\x1B[0m" (errors bold red, "\x1B[1;31m")
//   ANSI  the text line in green, "\x1B[32m" ... "\x1B[0m" (errors red, "\x1B[31m")
//
// | command | state change | JSON | text line |
// |---|---|---|---|
// | GET PRODUCT | | {"product":"Vantor test board","firmware":"1.0"} | PRODUCT: Vantor test board, firmware 1.0 |
// | SET OUTPUT <JSON/BIN/XTERM/ANSI> | the format; the answer is already in the new one | {"output":"BIN"} | OUTPUT: BIN |
// | LED <YELLOW/ORANGE/GREEN/RED>=<0-14> | that LED's pin | {"led":"RED","pin":14} | LED RED=14 |
// | LED | | {"leds":{"YELLOW":0,"ORANGE":0,"GREEN":0,"RED":0}} | LED YELLOW=0 ORANGE=0 GREEN=0 RED=0 |
// | LS FREQ=<text> NUMSMP=<0-32760> | | {"ls":{"freq":"10K","numsmp":4,"samples":[0,1,1,3]}} | LS FREQ=10K NUMSMP=4: 0000 0001 0001 0003 |
// | DVM | | {"dvm":{"vref":3.2999878,"adcbits":12,"readings":[2048,0,...]}} | DVM VREF=3.2999878 ADCBITS=12: 2048 0 ... |
// | COMMANDS | | {"commands":[...]} | COMMANDS: GET PRODUCT, SET OUTPUT, LED, LS, DVM, ... |
// | GET <X>_INFO (COMMANDS, BLDR, LS, LED, DVM, GET, SET) | | {"info":"<X>","text":"..."} | <X>_INFO: ... |
// | GOTOBOOTLOADER | | {"bootloader":"not available"} | BOOTLOADER: not available |
// | SET REPEAT, SET NO REPEAT | the repeat flag (acknowledged only: nothing is ever repeated) | {"repeat":true} | REPEAT: ON / REPEAT: OFF |
// | anything else, a bad argument | | {"error":"unknown command","command":"..."} | ERROR: unknown command ... |
// | LS ..., DVM while SetErrorAnswers(true) | | {"error":"bad argument","command":"..."} | ERROR: bad argument |
// | DVM while SetVoltmeterErrorAnswers(true) | | {"error":"bad argument","command":"DVM"} | ERROR: bad argument |
// | LS ... while SetStreamOnCapture(true) | the board streams | none: the endless stream starts | none: the stream starts |
//
// Refusals for tests of a misbehaving board. SetErrorAnswers(true): every "LS ..." command
// (whatever its arguments) and "DVM" get the error line of the table instead of a capture or a
// reading, wrapped as the format wraps errors; in BIN too, as the plain text line
// "ERROR: bad argument" CR LF. SetVoltmeterErrorAnswers(true): the same for "DVM" only. The two
// are separate switches: "DVM" is refused while either is on, "LS ..." only while
// SetErrorAnswers is, and switching one off leaves the other as it was.
// SetStreamOnCapture(true): every "LS ..." command starts the board's endless stream
// (SimulatedBoard::StartStream) after the answer's delay, in every format, with no capture. With
// a capture both refused and streaming, the error answer wins and nothing streams. Silent timing
// silences both; a Vanish in the timing closes the side instead of streaming.
//
// In BIN, LS and DVM answer in binary (LogicScopeBinReply, DVMBinReply): the capture's samples
// come from SetScopeSamples (a 14-bit counter by default, so pin i toggles every 2^(i-1)
// samples) read through the bit numbers; the voltmeter sends its Vref, ADC bits and readings
// (3.29998779296875 V, 12 bits, pin 1 reading 2048 and the rest 0 by default).

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/SimulatedBoard.h"

// How every answer goes out, from now on.
struct BoardTiming {
  std::chrono::milliseconds Delay{0};    // before the first byte
  std::size_t ChunkSize = 0;             // bytes per write; 0 writes the answer at once
  std::chrono::milliseconds ChunkGap{0}; // pause between two chunks
  std::size_t CutAfter = 0;              // >0: send only this many bytes of the answer
  bool Vanish = false;                   // close the board's side after the answer (as cut)
  bool Silent = false;                   // answer nothing (the commands are still recorded)
};

class BoardCommandSet {
public:
  static constexpr int Pins = 14;
  using SampleSource = std::function<uint16_t(int32_t Index)>;

  BoardCommandSet();

  // The handler for SimulatedBoard: answers each command as the table above, with the timing.
  BoardHandler Handler() const;
  // The bytes of the answer to Command in the current format, changing the state as the board does.
  std::string Answer(const std::string& Command);

  void SetTiming(const BoardTiming& Timing);
  // "LS ..." and "DVM" are answered with "bad argument" while On (see the table above).
  void SetErrorAnswers(bool On);
  // "DVM" alone is answered with "bad argument" while On, whatever SetErrorAnswers says.
  void SetVoltmeterErrorAnswers(bool On);
  // "LS ..." starts the endless stream instead of a capture while On (see the table above).
  void SetStreamOnCapture(bool On);
  void SetFormat(int32_t Format); // 0 JSON, 1 BIN, 2 XTERM, 3 ANSI
  int32_t Format() const;
  std::array<int, 4> LEDs() const; // yellow, orange, green, red

  // The sample word at each index of a capture (only its low 16 bits are sent).
  void SetScopeSamples(SampleSource Samples);
  void SetScopeBitNumbers(const std::array<uint8_t, Pins>& Bits);
  // Width of the length field: 1 or 2, or 0 for 1 when L fits a byte and 2 otherwise.
  void SetScopeLengthBytes(int Bytes);
  void SetDVM(float Vref, uint8_t ADCBits, const std::array<uint16_t, Pins>& Readings);

  // The binary replies, for tests that build their own expectations.
  static std::string LogicScopeBinReply(const std::array<uint8_t, Pins>& Bits, const std::vector<uint16_t>& Samples,
                                        int LengthBytes = 0);
  static std::string DVMBinReply(float Vref, uint8_t ADCBits, const std::array<uint16_t, Pins>& Readings);

private:
  struct State;
  std::shared_ptr<State> FState;
};
