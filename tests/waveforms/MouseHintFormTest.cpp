// The mouse hint window: its text, its window flags and that it never takes the focus.

#include "waveforms/MouseHintForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

namespace {

// One step on a hint window: OnMoment calls SetMoment with Value and OnSuffix calls SetUnitSuffix
// with Suffix; the field of the other kind is ignored, and Expected is the whole label text right
// after the step.
struct TStep {
  enum TKind { OnMoment, OnSuffix } Kind;
  int32_t Value;      // for Moment
  const char* Suffix; // for Suffix
  const char* Expected;
};

// Each row runs on its own fresh window, step by step.
struct TTextCase {
  const char* Name;
  std::vector<TStep> Steps;
};

TEST(MouseHintFormTest, MomentText)
{
  // A new window holds moment 0 and suffix "ns" with the text "Moment:", so a first step that sets
  // either of those leaves the text alone. A different suffix rebuilds the text from the stored
  // moment: "us" on a new window gives "Moment: 0us", and a later SetMoment(12) keeps "us".
  const TTextCase Cases[] = {
      {"zero first changes nothing",
       {{TStep::OnMoment, 0, "", "Moment:"}, {TStep::OnMoment, 1234, "", "Moment: 1234ns"}}},
      {"negative", {{TStep::OnMoment, -5, "", "Moment: -5ns"}}},
      {"extremes",
       {{TStep::OnMoment, INT32_MIN, "", "Moment: -2147483648ns"},
        {TStep::OnMoment, INT32_MAX, "", "Moment: 2147483647ns"}}},
      {"back to zero", {{TStep::OnMoment, 7, "", "Moment: 7ns"}, {TStep::OnMoment, 0, "", "Moment: 0ns"}}},
      {"same suffix changes nothing", {{TStep::OnSuffix, 0, "ns", "Moment:"}}},
      {"new suffix rebuilds from moment 0",
       {{TStep::OnSuffix, 0, "us", "Moment: 0us"}, {TStep::OnMoment, 12, "", "Moment: 12us"}}},
      {"suffix is case-sensitive", {{TStep::OnSuffix, 0, "NS", "Moment: 0NS"}}},
      {"empty suffix", {{TStep::OnMoment, 3, "", "Moment: 3ns"}, {TStep::OnSuffix, 0, "", "Moment: 3"}}},
  };
  for (const TTextCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // A window per case, so no case sees the moment or suffix left by an earlier one.
    TfrmMouseHint Hint;
    for (const TStep& S : C.Steps) {
      if (S.Kind == TStep::OnMoment)
        Hint.SetMoment(S.Value);
      else
        Hint.SetUnitSuffix(S.Suffix);
      // Checked after every step, so a case also fails when an early step is wrong but a later
      // step happens to correct the text.
      EXPECT_EQ(Hint.MomentText(), QString::fromUtf8(S.Expected));
    }
  }
}

TEST(MouseHintFormTest, EqualValuesLeaveTheTextAlone)
{
  TfrmMouseHint Hint;
  Hint.SetMoment(42);
  QLabel* Panel = Hint.findChild<QLabel*>("pnlMoment");
  ASSERT_NE(Panel, nullptr);
  // The label is overwritten behind the form's back, so the two setters below would replace
  // "untouched" if they rebuilt the text for values equal to the stored ones.
  Panel->setText("untouched");
  Hint.SetMoment(42);
  Hint.SetUnitSuffix("ns");
  EXPECT_EQ(Hint.MomentText(), "untouched");
  EXPECT_EQ(Hint.Moment(), 42);
  EXPECT_EQ(Hint.UnitSuffix(), "ns");
}

TEST(MouseHintFormTest, CreatedHiddenBorderlessAndUnfocusable)
{
  auto Hint = std::make_unique<TfrmMouseHint>();
  EXPECT_FALSE(Hint->isVisible());
  EXPECT_EQ(Hint->size(), QSize(164, 76));
  EXPECT_EQ(Hint->Moment(), 0);
  EXPECT_EQ(Hint->UnitSuffix(), "ns");
  EXPECT_EQ(Hint->MomentText(), "Moment:");
  const Qt::WindowFlags Flags = Hint->windowFlags();
  EXPECT_EQ(Hint->windowType(), Qt::ToolTip);
  EXPECT_TRUE(Flags.testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(Flags.testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(Flags.testFlag(Qt::WindowDoesNotAcceptFocus));
  EXPECT_TRUE(Hint->testAttribute(Qt::WA_ShowWithoutActivating));

  // The program's pointer never outlives the window it points to.
  frmMouseHint = Hint.get();
  Hint.reset();
  EXPECT_EQ(frmMouseHint, nullptr);
}

TEST(MouseHintFormTest, ShownBesideThePointerWithoutTakingFocus)
{
  // A main window with a focused line edit gives the focus an owner that showing the hint must not
  // take away.
  QWidget Main;
  auto* Layout = new QVBoxLayout(&Main);
  auto* Edit = new QLineEdit(&Main);
  Layout->addWidget(Edit);
  Main.resize(300, 200);
  Main.show();
  Main.activateWindow();
  // Activation can fail on some window systems, and the focus checks mean nothing without it, so
  // the test stops here.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Main));
  Edit->setFocus();
  ASSERT_TRUE(Edit->hasFocus());

  TfrmMouseHint Hint;
  Hint.SetMoment(250);
  const QPoint Pointer(400, 300);
  Hint.move(Pointer + QPoint(2, 10));
  Hint.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Hint));
  // A short wait lets any activation or focus events caused by show() arrive before the checks.
  QTest::qWait(20);

  // The window keeps its 164x76 size and sits 2 px right of and 10 px below the pointer: 400 + 2 =
  // 402 and 300 + 10 = 310.
  EXPECT_EQ(Hint.geometry(), QRect(402, 310, 164, 76));
  EXPECT_EQ(QApplication::activeWindow(), &Main);
  EXPECT_TRUE(Edit->hasFocus());
  EXPECT_FALSE(Hint.isActiveWindow());

  // Cream background; dark text only inside the top 17 px, starting at the left edge.
  const QImage Image = Hint.grab().toImage();
  ASSERT_EQ(Image.size(), QSize(164, 76));
  const QRgb Cream = qRgb(0xFF, 0xFB, 0xF0);
  EXPECT_EQ(Image.pixel(150, 8), Cream);
  EXPECT_EQ(Image.pixel(80, 50), Cream);
  int DarkTop = 0, DarkBelow = 0, MinDarkX = Image.width();
  // A pixel counts as dark when its grey value is below 100; dark pixels are counted above and
  // below row 17, and the leftmost dark column is tracked.
  for (int Y = 0; Y < Image.height(); ++Y)
    for (int X = 0; X < Image.width(); ++X)
      if (qGray(Image.pixel(X, Y)) < 100) {
        (Y < 17 ? DarkTop : DarkBelow)++;
        MinDarkX = std::min(MinDarkX, X);
      }
  EXPECT_GT(DarkTop, 20);
  EXPECT_EQ(DarkBelow, 0);
  EXPECT_LT(MinDarkX, 5);

  Hint.hide();
  EXPECT_FALSE(Hint.isVisible());
  // Hiding the window keeps the text set before it was shown.
  EXPECT_EQ(Hint.MomentText(), "Moment: 250ns");
}

} // namespace
