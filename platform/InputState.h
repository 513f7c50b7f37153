#pragma once
// Keyboard and mouse state as the list and strip handlers receive it: a small set of modifier
// and button flags, the mouse buttons, and the key codes the handlers compare against.

#include <cstdint>
#include <initializer_list>

#include <Qt>

enum TShiftStateElement : uint8_t { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };

class TShiftState {
public:
  constexpr TShiftState() = default;
  constexpr TShiftState(std::initializer_list<TShiftStateElement> Elements)
  {
    for (TShiftStateElement E : Elements)
      FBits |= Bit(E);
  }
  constexpr bool Contains(TShiftStateElement E) const { return (FBits & Bit(E)) != 0; }
  constexpr void Include(TShiftStateElement E) { FBits |= Bit(E); }
  constexpr void Exclude(TShiftStateElement E) { FBits &= ~Bit(E); }
  constexpr bool operator==(const TShiftState&) const = default;

private:
  static constexpr uint32_t Bit(TShiftStateElement E) { return 1u << static_cast<uint32_t>(E); }
  uint32_t FBits = 0;
};

enum TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle, mbExtra1, mbExtra2 };

// Key codes as the handlers know them (the classic virtual-key numbering).
constexpr uint16_t VK_SHIFT = 16;
constexpr uint16_t VK_CONTROL = 17;
constexpr uint16_t VK_MENU = 18; // Alt
constexpr uint16_t VK_PRIOR = 33;
constexpr uint16_t VK_NEXT = 34;
constexpr uint16_t VK_END = 35;
constexpr uint16_t VK_HOME = 36;
constexpr uint16_t VK_LEFT = 37;
constexpr uint16_t VK_UP = 38;
constexpr uint16_t VK_RIGHT = 39;
constexpr uint16_t VK_DOWN = 40;

// The modifier and button state of a Qt input event.
TShiftState ShiftStateFromQt(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons = Qt::NoButton);
TMouseButton MouseButtonFromQt(Qt::MouseButton Button);
// The virtual-key code of a Qt key, 0 for keys the handlers never look at.
uint16_t VirtualKeyFromQt(int QtKey);
// The Qt key of a virtual-key code (for code that sends key messages to a widget), Qt::Key_unknown when none.
int QtKeyFromVirtualKey(uint16_t Key);
