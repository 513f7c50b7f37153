// The modal message box and the seam through which tests answer it.

#include "platform/MessageBox.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QWidget>

namespace {

TMessageBoxHandler& Handler()
{
  // One handler serves the whole program; it is made on first use and stays empty until
  // SetMessageBoxHandler installs one.
  static TMessageBoxHandler Current;
  return Current;
}

QMessageBox::Icon IconOf(int32_t Flags)
{
  // Only the bits 0xF0 pick the icon, so other flag bits do not matter; e.g. MB_ICONWARNING |
  // MB_OK (0x30) gives Warning, and 0x00 gives no icon.
  switch (Flags & 0xF0) {
  case MB_ICONERROR:
    return QMessageBox::Critical;
  case MB_ICONQUESTION:
    return QMessageBox::Question;
  case MB_ICONWARNING:
    return QMessageBox::Warning;
  case MB_ICONINFORMATION:
    return QMessageBox::Information;
  default:
    return QMessageBox::NoIcon;
  }
}

} // namespace

int32_t ShowMessageBox(QWidget* Owner, const std::string& Text, const std::string& Caption, int32_t Flags)
{
  // An installed handler answers in place of the box, and its return value is passed on unchanged.
  if (Handler())
    return Handler()(Owner, Text, Caption, Flags);
  QMessageBox Box(IconOf(Flags), QString::fromStdString(Caption), QString::fromStdString(Text), QMessageBox::Ok,
                  Owner ? Owner->window() : nullptr);
  Box.exec();
  // The box offers only an OK button, so IDOK is returned however it was closed.
  return IDOK;
}

TMessageBoxHandler SetMessageBoxHandler(TMessageBoxHandler NewHandler)
{
  // The current handler is moved out before the new one goes in, so the caller gets back exactly
  // what was installed.
  TMessageBoxHandler Previous = std::move(Handler());
  Handler() = std::move(NewHandler);
  return Previous;
}

std::string ApplicationTitle() { return QGuiApplication::applicationDisplayName().toStdString(); }
