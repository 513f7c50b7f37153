#pragma once
// A pick-only combo box: the user chooses one of its items and cannot type text of his own. Just
// before its list drops down it raises OnDropDown, so the host can bring the items up to date
// first; the list then shows the items as they stand after the handler.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QComboBox>

class TComboBox : public QComboBox {
  Q_OBJECT
public:
  explicit TComboBox(QWidget* Parent = nullptr);

  // The selected item's index, -1 for none. Setting a value outside -1..count-1 is ignored.
  int32_t ItemIndex() const { return currentIndex(); }
  void SetItemIndex(int32_t Value);
  // The text of item Index, "" outside the items.
  std::string Item(int32_t Index) const;
  // Every item followed by a line break, in order (the items' text as one string).
  std::string ItemsText() const;
  // Replaces every item by Lines, in order; nothing is selected afterwards.
  void SetItems(const std::vector<std::string>& Lines);
  // The first item equal to Text with ASCII letters compared without regard to case, -1 for none.
  int32_t IndexOfText(const std::string& Text) const;

  std::function<void(QObject* Sender)> OnDropDown;

  void showPopup() override;
};
