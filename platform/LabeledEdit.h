#pragma once
// A one-line edit with its caption label standing above it, left-aligned with the edit and
// LabelSpacing pixels clear of its top edge. The label is a sibling in the edit's parent; it
// follows the edit when the edit moves, is shown or hidden, enabled or disabled.

#include <cstdint>
#include <string>

#include <QLineEdit>

class TLabel;

class TLabeledEdit : public QLineEdit {
  Q_OBJECT
  Q_PROPERTY(QString labelText READ LabelText WRITE SetLabelText)
public:
  explicit TLabeledEdit(QWidget* Parent = nullptr);
  ~TLabeledEdit() override;

  // The caption label; it sizes itself to its text.
  TLabel* EditLabel() const { return FEditLabel; }
  QString LabelText() const;
  void SetLabelText(const QString& Value);
  int32_t LabelSpacing() const { return FLabelSpacing; }
  void SetLabelSpacing(int32_t Value);

  // The edit's text as raw text (UTF-8).
  std::string Text() const { return text().toStdString(); }
  void SetText(const std::string& Value) { setText(QString::fromStdString(Value)); }

protected:
  void moveEvent(QMoveEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void changeEvent(QEvent* Event) override;
  void showEvent(QShowEvent* Event) override;
  void hideEvent(QHideEvent* Event) override;

private:
  void PlaceLabel();

  TLabel* FEditLabel = nullptr;
  int32_t FLabelSpacing = 3;
};
