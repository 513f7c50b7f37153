#pragma once
// How reply bytes are shown in the log: as a hex dump, and as text.

#include <string>
#include <string_view>

// Each byte as two upper-case hexadecimal digits followed by one blank, the last blank
// included: "4C 53 0E " for "LS\x0E"; "" for "".
std::string BytesToHexStr(std::string_view S);

// The text one log line shows for reply bytes: always valid UTF-8 on one line, whatever the bytes
// (binary, NUL, cut-off or invalid UTF-8, terminal escape sequences). One mapping, byte by byte,
// linear in the input and never failing:
// - valid UTF-8 passes unchanged, except as below;
// - the control bytes become escapes in plain ASCII, which every font shows: CR, LF and TAB
//   "\r", "\n" and "\t" (a reply's line end shows as "\r\n"), every other C0 byte 0x00-0x1F and
//   DEL 0x7F "\x" and two upper-case hex digits (NUL "\x00"; "\x1B[32m" for the escape sequence
//   of a coloured reply);
// - the C1 controls U+0080-U+009F and the line and paragraph separators U+2028, U+2029 (which a
//   text view would break the line at) become "\u" and four upper-case hex digits, e.g. "\u2028";
// - every byte that is not part of a valid UTF-8 sequence (a stray continuation byte, a cut-off
//   or overlong sequence, a surrogate, a value above U+10FFFF, 0xC0, 0xC1, 0xF5-0xFF) becomes
//   "\x" and two upper-case hex digits, e.g. "\xFF".
// Printable ASCII text comes out unchanged. The mapping is for reading, not reversible: a reply
// that holds the text "\xFF" (or "\r") itself shows the same as the byte 0xFF (or CR).
std::string ReplyToLogText(std::string_view Bytes);
