// The command and frequency menus: built once at start-up, popped up at the mouse pointer, and
// a picked entry's text put into its edit field.

#include "app/VantorMainForm.h"

#include <QAction>
#include <QCursor>
#include <QListWidget>

#include "app/VantorMenus.h"
#include "platform/LabeledEdit.h"
#include "platform/PopupMenu.h"

// Rebuilt from scratch on each call: the fixed captions first, then the entries of lstCommandGet
// and lstCommandSet in list order, each group after a "-" caption, so the menu follows the lists'
// current contents.
void TfrmVantorMain::BuildCommandsMenu()
{
  pmCommandsMenu->ClearItems();
  GenericCommandItem1 = nullptr; // freed with the design entries
  for (const char* Caption : FixedCommandMenuCaptions)
    AddCommandMenuItem(Caption, pmCommandsMenu);
  AddCommandMenuItem("-", pmCommandsMenu);
  for (int Row = 0; Row < lstCommandGet->count(); ++Row)
    AddCommandMenuItem(lstCommandGet->item(Row)->text().toStdString(), pmCommandsMenu);
  AddCommandMenuItem("-", pmCommandsMenu);
  for (int Row = 0; Row < lstCommandSet->count(); ++Row)
    AddCommandMenuItem(lstCommandSet->item(Row)->text().toStdString(), pmCommandsMenu);
}

void TfrmVantorMain::BuildFreqMenu()
{
  pmFreqMenu->ClearItems();
  GenericFreqItem1 = nullptr; // freed with the design entries
  for (const char* Caption : FreqMenuCaptions)
    AddFreqMenuItem(Caption, pmFreqMenu);
}

void TfrmVantorMain::AddCommandMenuItem(const std::string& Caption, TPopupMenu* Parent)
{
  QAction* Item = Parent->AddItem(Caption);
  // Every entry shares one handler; Guarded passes the entry's own QAction as Sender, which is how
  // the click finds the caption that was picked.
  connect(Item, &QAction::triggered, this, Guarded(&TfrmVantorMain::GenericCommandItem1Click, Item));
}

void TfrmVantorMain::AddFreqMenuItem(const std::string& Caption, TPopupMenu* Parent)
{
  QAction* Item = Parent->AddItem(Caption);
  connect(Item, &QAction::triggered, this, Guarded(&TfrmVantorMain::GenericFreqItem1Click, Item));
}

void TfrmVantorMain::GenericCommandItem1Click(QObject* Sender)
{
  // Only fills the edit with the command for the picked caption; sending is left to the manual
  // command button, which reads this edit when clicked.
  lbeManualCommands->SetText(CommandOfMenuCaption(TPopupMenu::Caption(qobject_cast<QAction*>(Sender))));
}

void TfrmVantorMain::GenericFreqItem1Click(QObject* Sender)
{
  lbeLSFreq->SetText(FrequencyOfMenuCaption(TPopupMenu::Caption(qobject_cast<QAction*>(Sender))));
}

void TfrmVantorMain::spdbtnCommandMenuClick(QObject* /*Sender*/)
{
  // QCursor::pos gives screen coordinates, so the menu opens where the pointer stands rather than
  // at the button.
  const QPoint At = QCursor::pos();
  pmCommandsMenu->PopUp(At.x(), At.y());
}

void TfrmVantorMain::spdbtnFreqMenuClick(QObject* /*Sender*/)
{
  const QPoint At = QCursor::pos();
  pmFreqMenu->PopUp(At.x(), At.y());
}
