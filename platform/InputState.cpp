// Translating Qt's modifiers, buttons and keys into the shift state, mouse buttons and key codes.

#include "platform/InputState.h"

// Only Shift, Alt and Ctrl among the modifiers, and the left, right and middle buttons, are
// carried over; ssDouble is never set here.
TShiftState ShiftStateFromQt(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons)
{
  TShiftState S;
  if (Modifiers & Qt::ShiftModifier)
    S.Include(ssShift);
  if (Modifiers & Qt::AltModifier)
    S.Include(ssAlt);
  if (Modifiers & Qt::ControlModifier)
    S.Include(ssCtrl);
  if (Buttons & Qt::LeftButton)
    S.Include(ssLeft);
  if (Buttons & Qt::RightButton)
    S.Include(ssRight);
  if (Buttons & Qt::MiddleButton)
    S.Include(ssMiddle);
  return S;
}

// Any button not listed, NoButton included, counts as mbLeft.
TMouseButton MouseButtonFromQt(Qt::MouseButton Button)
{
  switch (Button) {
  case Qt::RightButton:
    return mbRight;
  case Qt::MiddleButton:
    return mbMiddle;
  case Qt::BackButton:
    return mbExtra1;
  case Qt::ForwardButton:
    return mbExtra2;
  default:
    return mbLeft;
  }
}

namespace {
struct KeyPair {
  int Qt;
  uint16_t Vk;
};
// Both Return and Enter map to 13, so the reverse look-up of 13 finds Key_Return, the earlier
// entry.
constexpr KeyPair KeyTable[] = {
    {Qt::Key_Shift, VK_SHIFT},   {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU},  {Qt::Key_PageUp, VK_PRIOR},
    {Qt::Key_PageDown, VK_NEXT}, {Qt::Key_End, VK_END},         {Qt::Key_Home, VK_HOME}, {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},         {Qt::Key_Right, VK_RIGHT},     {Qt::Key_Down, VK_DOWN}, {Qt::Key_Return, 13},
    {Qt::Key_Enter, 13},         {Qt::Key_Escape, 27},          {Qt::Key_Space, 32},     {Qt::Key_Tab, 9},
    {Qt::Key_Backspace, 8},      {Qt::Key_Delete, 46},          {Qt::Key_Insert, 45},
};
} // namespace

uint16_t VirtualKeyFromQt(int QtKey)
{
  for (const KeyPair& P : KeyTable)
    if (P.Qt == QtKey)
      return P.Vk;
  // Qt's codes for digits and capital letters are their ASCII codes, which are also their
  // virtual-key codes, so they pass through unchanged.
  if ((QtKey >= Qt::Key_0 && QtKey <= Qt::Key_9) || (QtKey >= Qt::Key_A && QtKey <= Qt::Key_Z))
    return static_cast<uint16_t>(QtKey);
  // F1 is 112, so Key_F5 gives 112 + 4 = 116, and F24 gives 135.
  if (QtKey >= Qt::Key_F1 && QtKey <= Qt::Key_F24)
    return static_cast<uint16_t>(112 + (QtKey - Qt::Key_F1));
  return 0;
}

int QtKeyFromVirtualKey(uint16_t Key)
{
  for (const KeyPair& P : KeyTable)
    if (P.Vk == Key)
      return P.Qt;
  if ((Key >= '0' && Key <= '9') || (Key >= 'A' && Key <= 'Z'))
    return Key;
  // Codes 112 to 135 are F1 to F24; 116 gives Key_F1 + 4, that is Key_F5.
  if (Key >= 112 && Key < 112 + 24)
    return Qt::Key_F1 + (Key - 112);
  return Qt::Key_unknown;
}
