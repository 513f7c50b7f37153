#pragma once
// A viewer frame set up the way the main window sets it up (status bar of five panels, the
// "Synchronized By" column hidden, rows of one-bit signals, time range fitted), shown in a window
// of its own under the offscreen platform, with the input helpers the frame tests share.

#include <chrono>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest/QTest>

#include "platform/StatusBar.h"
#include "tests/support/TestSignals.h"
#include "waveforms/WaveformsEditorFrame.h"

class TFrameHarness {
public:
  explicit TFrameHarness(const std::vector<TRowEdges>& Rows, bool WithStatusBar = true)
  {
    auto* Layout = new QVBoxLayout(&Form);
    Layout->setContentsMargins(0, 0, 0, 0);
    Frame = new TFrameWaveformsEditor(&Form);
    Frame->setFixedSize(1040, 382);
    Layout->addWidget(Frame);
    StatusBar = new TStatusBar(&Form);
    for (int32_t Width : {50, 150, 260, 260, 150})
      StatusBar->AddPanel(Width);
    Layout->addWidget(StatusBar);

    if (WithStatusBar)
      Frame->FStatusBar = StatusBar;
    Frame->InitWaveformsEditor();
    Frame->vstHeaderWaves->Header().Column(3).SetVisible(false);
    Frame->vstWaveformsEditor->Header().Column(3).SetVisible(false);
    Frame->SyncColumnsWithHeader();
    for (size_t I = 0; I < Rows.size(); ++I) {
      Signals.push_back(MakeSignal("Pin" + std::to_string(I + 1), Rows[I]));
      Frame->AddSignal(Signals.back().get());
    }
    Frame->UpdateTimeRange();
    Form.show();
    static_cast<void>(QTest::qWaitForWindowExposed(&Form));
    Frame->RepaintWaveforms();
    Settle();
  }

  TWaveformDrawing& Strip() const { return *Frame->WaveformDrawing; }
  QWidget* ListView() const { return Frame->vstWaveformsEditor->viewport(); }
  QScrollBar& TimeBar() const { return *Frame->scrbarTimeWaveforms; }
  std::string Panel(int32_t N) const { return StatusBar->PanelText(N); }
  TSignal& Signal(size_t Row) const { return *Signals.at(Row); }
  int32_t RowMiddle(int32_t Row) const { return Row * 19 + 9; }

  // Lets the list paint and the deferred strip repaint that follows it run to the end.
  void Settle() const
  {
    QElapsedTimer Clock;
    Clock.start();
    do {
      QTest::qWait(15);
    } while (Frame->tmrPaintWaveforms->Enabled() && Clock.elapsed() < 2000);
  }

  QImage StripImage() const
  {
    Settle();
    return Strip().Surface();
  }

  void Wheel(int32_t Delta, Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons = Qt::NoButton) const
  {
    const QPointF Pos(20, 5);
    QWheelEvent Event(Pos, ListView()->mapToGlobal(Pos), QPoint(), QPoint(0, Delta), Buttons, Modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(ListView(), &Event);
  }

  // A move over the strip with no button held (the strip tracks the mouse).
  void Hover(QPoint Pos, Qt::KeyboardModifiers Modifiers = Qt::NoModifier) const
  {
    QMouseEvent Event(QEvent::MouseMove, QPointF(Pos), QPointF(Strip().mapToGlobal(Pos)), Qt::NoButton, Qt::NoButton,
                      Modifiers);
    QApplication::sendEvent(&Strip(), &Event);
  }

  QWidget Form;
  TStatusBar* StatusBar = nullptr;
  TFrameWaveformsEditor* Frame = nullptr;
  std::vector<std::unique_ptr<TSignal>> Signals;
};
