// Speed and bitmap buttons.

#include "platform/Buttons.h"

#include <QIcon>
#include <QPixmap>

TSpeedButton::TSpeedButton(QWidget* Parent) : QToolButton(Parent)
{
  // Flat until hovered, never focused by keyboard or mouse, and showing the icon only.
  setAutoRaise(true);
  setFocusPolicy(Qt::NoFocus);
  setToolButtonStyle(Qt::ToolButtonIconOnly);
}

void TSpeedButton::SetGlyph(const QImage& Glyph)
{
  // The icon size is the image's own size, so the picture is never scaled.
  setIconSize(Glyph.size());
  setIcon(QIcon(QPixmap::fromImage(Glyph)));
}

TBitBtn::TBitBtn(QWidget* Parent) : QPushButton(Parent) {}

void TBitBtn::SetGlyph(const QImage& Glyph)
{
  setIconSize(Glyph.size());
  setIcon(QIcon(QPixmap::fromImage(Glyph)));
}
