#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
  QApplication app(argc, argv);
  // Stand-in until the main window lands: an empty window with the program's caption.
  QMainWindow window;
  window.setWindowTitle("Vantor");
  window.resize(1100, 700);
  window.show();
  return app.exec();
}
