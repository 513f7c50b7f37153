#pragma once
// The two picture buttons of the forms: the speed button, a flat button with a small picture
// that never takes the keyboard focus, and the bitmap button, a push button with a picture
// beside its caption. The caption is kept exactly, trailing blanks included.

#include <QImage>
#include <QPushButton>
#include <QToolButton>

class TSpeedButton : public QToolButton {
  Q_OBJECT
public:
  explicit TSpeedButton(QWidget* Parent = nullptr);
  // The picture, shown at its own size.
  void SetGlyph(const QImage& Glyph);
};

class TBitBtn : public QPushButton {
  Q_OBJECT
public:
  explicit TBitBtn(QWidget* Parent = nullptr);
  // The picture left of the caption, shown at its own size.
  void SetGlyph(const QImage& Glyph);
};
