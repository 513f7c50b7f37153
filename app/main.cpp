// The program's entry point: the application, the main window, then the mouse hint window, then
// the event loop until the main window closes. No command-line argument is read.

#include <exception>

#include <QApplication>

#include "app/VantorMainForm.h"
#include "platform/MessageBox.h"
#include "waveforms/MouseHintForm.h"

int main(int /*argc*/, char* argv[])
{
  // Qt would take its own options from the command line (-reverse mirrors the window, -platform,
  // -style and -stylesheet change it); the program takes no argument, so Qt is given the program's
  // name alone. The environment (QT_QPA_PLATFORM and the like) still counts.
  static char FallbackName[] = "vantor";
  static char* Arguments[] = {argv[0] != nullptr ? argv[0] : FallbackName, nullptr};
  static int ArgumentCount = 1;
  QApplication Application(ArgumentCount, Arguments);
  try {
    TfrmVantorMain MainForm;
    frmVantorMain = &MainForm;
    TfrmMouseHint MouseHint;
    frmMouseHint = &MouseHint;
    MainForm.show();
    // Closing the main window ends the loop; the window is destroyed (and frees the pin
    // signals) only after the loop has returned.
    return QApplication::exec();
  } catch (const std::exception& E) {
    ShowMessageBox(nullptr, E.what(), ApplicationTitle(), MB_ICONERROR);
    return 1;
  }
}
