// The pick-only combo box with its drop-down event.

#include "platform/ComboBox.h"

#include <algorithm>
#include <cctype>

// Not editable, so only the listed items can be chosen.
TComboBox::TComboBox(QWidget* Parent) : QComboBox(Parent) { setEditable(false); }

void TComboBox::SetItemIndex(int32_t Value)
{
  // -1 is accepted and clears the selection; other values outside the items leave it unchanged.
  if (Value < -1 || Value >= count())
    return;
  setCurrentIndex(Value);
}

std::string TComboBox::Item(int32_t Index) const
{
  if (Index < 0 || Index >= count())
    return {};
  return itemText(Index).toStdString();
}

std::string TComboBox::ItemsText() const
{
  std::string Text;
  // Each item ends with a line break: no items give "", one item "A" gives "A\n".
  for (int32_t I = 0; I < count(); ++I)
    Text += itemText(I).toStdString() + "\n";
  return Text;
}

void TComboBox::SetItems(const std::vector<std::string>& Lines)
{
  clear();
  for (const std::string& Line : Lines)
    addItem(QString::fromStdString(Line));
  setCurrentIndex(-1);
}

int32_t TComboBox::IndexOfText(const std::string& Text) const
{
  auto SameIgnoringCase = [](const std::string& A, const std::string& B) {
    // The lengths are compared first; each byte goes to std::tolower as unsigned char, since a
    // negative char value would be out of its range.
    return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](unsigned char X, unsigned char Y) {
             return std::tolower(X) == std::tolower(Y);
           });
  };
  for (int32_t I = 0; I < count(); ++I)
    if (SameIgnoringCase(itemText(I).toStdString(), Text))
      return I;
  return -1;
}

void TComboBox::showPopup()
{
  // The handler runs before the list opens, so items it replaces are the ones shown.
  if (OnDropDown)
    OnDropDown(this);
  QComboBox::showPopup();
}
