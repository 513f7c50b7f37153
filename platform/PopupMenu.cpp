// Pop-up menus shown at a point or by the right mouse button.

#include "platform/PopupMenu.h"

#include <QAction>
#include <QWidget>

TPopupMenu::TPopupMenu(QWidget* Parent) : QMenu(Parent) {}

void TPopupMenu::PopUp(int32_t X, int32_t Y) { popup(QPoint(X, Y)); }

void TPopupMenu::AttachTo(QWidget* Control)
{
  Control->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(Control, &QWidget::customContextMenuRequested, this,
          [this, Control](const QPoint& Pos) { popup(Control->mapToGlobal(Pos)); });
}

QAction* TPopupMenu::AddItem(const std::string& Caption)
{
  auto* Item = new QAction(this);
  Item->setIconVisibleInMenu(false);
  // A separator shows as a bare line: some styles would print its text beside the line.
  if (Caption == "-")
    Item->setSeparator(true);
  else
    Item->setText(QString::fromStdString(Caption));
  addAction(Item);
  return Item;
}

void TPopupMenu::ClearItems()
{
  const QList<QAction*> Items = actions();
  for (auto It = Items.rbegin(); It != Items.rend(); ++It) {
    removeAction(*It);
    delete *It;
  }
}

QAction* TPopupMenu::Item(int32_t Index) const
{
  const QList<QAction*> Items = actions();
  if (Index < 0 || Index >= Items.size())
    return nullptr;
  return Items[Index];
}

std::string TPopupMenu::Caption(const QAction* Item)
{
  if (!Item)
    return {};
  return Item->isSeparator() ? std::string("-") : Item->text().toStdString();
}
