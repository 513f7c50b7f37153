#pragma once
// The board's command texts, the reply-format words and numbers, and the time-out and byte count
// each command is exchanged with. Commands are ASCII text ending in ";", written unchanged:
// nothing is appended, trimmed or converted.

#include <cstdint>
#include <optional>
#include <string>

// Reply formats, as the window keeps them in FResponseFormat.
constexpr int32_t rfJSON = 0;
constexpr int32_t rfBIN = 1;
constexpr int32_t rfXTERM = 2;
constexpr int32_t rfANSI = 3;

// Time-out (ms) and byte count of each exchange. A time-out of exactly 10 selects the 10 ms mode
// (board/CommandExchange.h), where the byte count plays no part.
constexpr int32_t TenMsModeTimeoutMs = 10, TenMsModeMinBytes = 20;            // LED, GET PRODUCT
constexpr int32_t ManualCommandTimeoutMs = 700, ManualCommandMinBytes = 5000; // typed commands
constexpr int32_t LogicScopeTimeoutMs = 5000, LogicScopeMinBytes = 1200;      // LS
constexpr int32_t DVMTimeoutMs = 2000, DVMMinBytes = 1200;                    // DVM
constexpr int32_t SetOutputTimeoutMs = 1000, SetOutputMinBytes = 100;         // SET OUTPUT
// The longest capture a scope exchange waits for on top of its time-out (10 minutes): a longer
// one is not worth holding the port for (board/SamplePeriod.h, CaptureTimeoutMs).
constexpr int32_t LogicScopeMaxCaptureMs = 600000;

// "GET PRODUCT;"
std::string GetProductCommand();
// "LED " + Colour + "=" + PinNumber in decimal + ";", e.g. "LED RED=14;"; pin 0 unassigns.
std::string LEDCommand(const std::string& Colour, uint8_t PinNumber);
// "LS FREQ=" + Freq exactly as given + " NUMSMP=" + SampleCount in decimal + ";".
std::string LogicScopeCommand(const std::string& Freq, int32_t SampleCount);
// "DVM;"
std::string DVMCommand();
// "SET OUTPUT " + FormatWord exactly as given + ";".
std::string SetOutputCommand(const std::string& FormatWord);

// The format number of a format word, compared exactly and case-sensitively: "JSON" 0, "BIN" 1,
// "XTERM" 2, "ANSI" 3; nothing for any other text.
std::optional<int32_t> ResponseFormatOfWord(const std::string& Word);
// The format a typed command switches to: exactly "SET OUTPUT BIN;" 1, "SET OUTPUT JSON;" 0,
// "SET OUTPUT XTERM;" 2, "SET OUTPUT ANSI;" 3, byte for byte (no trimming, case-sensitive);
// nothing for any other text.
std::optional<int32_t> ResponseFormatOfCommand(const std::string& Cmd);
