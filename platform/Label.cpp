// Labels that size themselves to their caption.

#include "platform/Label.h"

#include <QEvent>

#include "platform/CanvasPixels.h"

TLabel::TLabel(QWidget* Parent) : QLabel(Parent)
{
  setTextFormat(Qt::PlainText);
  setWordWrap(false);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

std::string TLabel::Caption() const { return text().toStdString(); }

void TLabel::SetCaption(const std::string& Value)
{
  setText(QString::fromStdString(Value));
  FitToCaption();
}

void TLabel::SetAutoSize(bool Value)
{
  FAutoSize = Value;
  FitToCaption();
}

void TLabel::FitToCaption()
{
  if (!FAutoSize)
    return;
  // Measures the caption as a single line; an empty caption has width 0, and the height below
  // falls back to the font's line height, so an empty auto-sized label keeps one line's height.
  const QSize Text = fontMetrics().size(Qt::TextSingleLine, text());
  const QMargins M = contentsMargins();
  // resize keeps the top-left corner in place; e.g. text 40x13, font height 15 and zero margins
  // give a 40x15 label.
  resize(Text.width() + M.left() + M.right(), std::max(Text.height(), fontMetrics().height()) + M.top() + M.bottom());
}

TColor TLabel::FontColor() const { return FromQColor(palette().color(QPalette::WindowText)); }

void TLabel::SetFontColor(TColor Value)
{
  QPalette P = palette();
  P.setColor(QPalette::WindowText, ToQColor(Value));
  setPalette(P);
}

void TLabel::SetFontBold(bool Value)
{
  QFont F = font();
  F.setBold(Value);
  setFont(F);
}

void TLabel::changeEvent(QEvent* Event)
{
  QLabel::changeEvent(Event);
  // A font set through setFont, SetFontBold included, changes the caption's measured size, so an
  // auto-sized label refits here.
  if (Event->type() == QEvent::FontChange)
    FitToCaption();
}
