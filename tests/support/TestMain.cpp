// The main of every test executable: one QApplication on the offscreen platform (unless the
// environment names another), then GoogleTest.

#include <QApplication>
#include <gtest/gtest.h>

// Every test executable gets a QApplication, so widget tests need no set-up of their own;
// plain tests simply never touch it.
int main(int argc, char** argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
