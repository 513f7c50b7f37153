// The program's entry point, run as the real executable: Qt takes no option from the command
// line, so options that would change or stop the program have no effect.

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

namespace {

// Starts the program with Arguments on the offscreen platform. True when it is still running after
// a few seconds (then it is stopped): it got past the platform's start-up and shows its window.
bool StillRunsWith(const QStringList& Arguments)
{
  QProcess Program;
  QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
  Environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  Program.setProcessEnvironment(Environment);
  Program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  Program.start(QStringLiteral(VANTOR_EXECUTABLE), Arguments);
  if (!Program.waitForStarted(30000))
    return false;
  // A program that took the options ends at once (an unknown platform aborts it); one that did
  // not runs until it is stopped.
  const bool Ended = Program.waitForFinished(5000);
  if (!Ended) {
    Program.kill();
    Program.waitForFinished(30000);
  }
  return !Ended;
}

} // namespace

TEST(MainTest, QtOptionsOnTheCommandLineTakeNoEffect)
{
  // Qt would end the program on a platform that does not exist: the telling option of each set.
  for (const QStringList& Arguments :
       {QStringList{QStringLiteral("-platform"), QStringLiteral("no-such-platform")},
        QStringList{QStringLiteral("-reverse"), QStringLiteral("-style"), QStringLiteral("fusion"),
                    QStringLiteral("-platform"), QStringLiteral("no-such-platform")}}) {
    SCOPED_TRACE(Arguments.join(QLatin1Char(' ')).toStdString());
    EXPECT_TRUE(StillRunsWith(Arguments));
  }
}

TEST(MainTest, ThePlatformFromTheEnvironmentStillCounts)
{
  // The offscreen platform named by QT_QPA_PLATFORM is the one the program runs on.
  EXPECT_TRUE(StillRunsWith({}));
}
