// The labelled edit: an edit and the label kept above it.

#include "platform/LabeledEdit.h"

#include <QEvent>

#include "platform/Label.h"

TLabeledEdit::TLabeledEdit(QWidget* Parent) : QLineEdit(Parent)
{
  FEditLabel = new TLabel(Parent);
  FEditLabel->setBuddy(this);
  PlaceLabel();
}

TLabeledEdit::~TLabeledEdit()
{
  // The label belongs to the parent; it goes with the edit.
  delete FEditLabel;
}

QString TLabeledEdit::LabelText() const { return FEditLabel->text(); }

void TLabeledEdit::SetLabelText(const QString& Value)
{
  FEditLabel->SetCaption(Value.toStdString());
  PlaceLabel();
}

void TLabeledEdit::SetLabelSpacing(int32_t Value)
{
  FLabelSpacing = Value;
  PlaceLabel();
}

void TLabeledEdit::PlaceLabel()
{
  if (FEditLabel->parentWidget() != parentWidget()) {
    FEditLabel->setParent(parentWidget());
    FEditLabel->setVisible(isVisibleTo(parentWidget()));
  }
  FEditLabel->move(x(), y() - FEditLabel->height() - FLabelSpacing);
}

void TLabeledEdit::moveEvent(QMoveEvent* Event)
{
  QLineEdit::moveEvent(Event);
  PlaceLabel();
}

void TLabeledEdit::resizeEvent(QResizeEvent* Event)
{
  QLineEdit::resizeEvent(Event);
  PlaceLabel();
}

void TLabeledEdit::changeEvent(QEvent* Event)
{
  QLineEdit::changeEvent(Event);
  if (Event->type() == QEvent::EnabledChange)
    FEditLabel->setEnabled(isEnabled());
  else if (Event->type() == QEvent::ParentChange)
    PlaceLabel();
}

void TLabeledEdit::showEvent(QShowEvent* Event)
{
  QLineEdit::showEvent(Event);
  FEditLabel->show();
}

void TLabeledEdit::hideEvent(QHideEvent* Event)
{
  QLineEdit::hideEvent(Event);
  // A hide because the whole window went does not hide the label for good.
  if (!isVisibleTo(parentWidget()))
    FEditLabel->hide();
}
