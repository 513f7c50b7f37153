#pragma once
// A pop-up menu of plain entries: shown at a screen point on request, or by the right mouse
// button on the controls it is attached to. An entry whose caption is "-" shows as a separator
// line. The menu owns its entries, also those made elsewhere and added to it. A caption is kept
// as given; as in the platform's menus, a "&" in it marks the next letter as the entry's key.

#include <cstdint>
#include <string>

#include <QMenu>

class TPopupMenu : public QMenu {
  Q_OBJECT
public:
  explicit TPopupMenu(QWidget* Parent = nullptr);

  // Opens the menu with its top-left corner at the screen point (X, Y), moved onto the screen
  // where it would not fit. Returns at once; a pick runs the entry's triggered signal.
  void PopUp(int32_t X, int32_t Y);
  // The right mouse button on Control opens this menu at the pointer.
  void AttachTo(QWidget* Control);

  // Appends an entry with Caption (a separator for "-") and returns it; the menu owns it.
  QAction* AddItem(const std::string& Caption);
  // Frees every entry, the last one first.
  void ClearItems();
  int32_t ItemCount() const { return static_cast<int32_t>(actions().size()); }
  QAction* Item(int32_t Index) const;
  // The caption of an entry as it was given ("-" for a separator).
  static std::string Caption(const QAction* Item);
};
