#pragma once
// Modal message boxes in the flags style of the classic call: an icon flag and a button flag
// combined, the pressed button returned. Every box of the program goes through ShowMessageBox,
// so a test can answer boxes itself through SetMessageBoxHandler instead of leaving one waiting.

#include <cstdint>
#include <functional>
#include <string>

class QWidget;

constexpr int32_t MB_OK = 0x00;
constexpr int32_t MB_ICONERROR = 0x10;
constexpr int32_t MB_ICONQUESTION = 0x20;
constexpr int32_t MB_ICONWARNING = 0x30;
constexpr int32_t MB_ICONINFORMATION = 0x40;
constexpr int32_t IDOK = 1;

using TMessageBoxHandler =
    std::function<int32_t(QWidget* Owner, const std::string& Text, const std::string& Caption, int32_t Flags)>;

// Shows a modal box owned by Owner's window (nullptr: no owner) and returns the button pressed.
int32_t ShowMessageBox(QWidget* Owner, const std::string& Text, const std::string& Caption, int32_t Flags);

// Replaces how boxes are shown; an empty handler brings back the real box. Returns the handler
// that was in place.
TMessageBoxHandler SetMessageBoxHandler(TMessageBoxHandler Handler);

// The application's title: its display name, which without one set is the executable's file
// name (Qt keeps an extension there; the program's executable has none).
std::string ApplicationTitle();
