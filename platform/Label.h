#pragma once
// A text label in the manner of the form designer's label: by default it sizes itself to its
// caption (AutoSize), so a caption written at run time shows whole whatever the width the label
// was designed with; its font colour and boldness are set directly, as the handlers do.

#include <string>

#include <QLabel>

#include "platform/Canvas.h"

class TLabel : public QLabel {
  Q_OBJECT
  Q_PROPERTY(bool autoSize READ AutoSize WRITE SetAutoSize)
public:
  explicit TLabel(QWidget* Parent = nullptr);

  // The caption as raw text (UTF-8); setting it resizes an auto-sized label to the text.
  std::string Caption() const;
  void SetCaption(const std::string& Value);

  // When on, the label keeps its top-left corner and takes the size of its text in its font,
  // at once and after every caption or font change made through this class.
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  // Resizes an auto-sized label to its text now (after a caption set through QLabel::setText).
  void FitToCaption();

  TColor FontColor() const;
  void SetFontColor(TColor Value);
  bool FontBold() const { return font().bold(); }
  void SetFontBold(bool Value);

protected:
  void changeEvent(QEvent* Event) override;

private:
  bool FAutoSize = true;
};
