#pragma once
// The one viewer frame the frame tests share: set up the way the main window sets it up (status
// bar of five panels, insert mode not allowed, the "Synchronized By" column hidden, one row per pin
// signal, time range fitted), in a window of its own under the offscreen platform, with the input
// helpers and the one settle step every frame test uses. A table test builds one harness and varies
// zoom, position and events between its cases.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest/QTest>

#include "platform/StatusBar.h"
#include "tests/support/TestSignals.h"
#include "waveforms/WaveformUtils.h"
#include "waveforms/WaveformsEditorFrame.h"

// What of the host's set-up a test leaves out.
struct TFrameSetup {
  bool StatusBar = true;      // the host's status bar, written by the frame
  bool HideSyncColumn = true; // "Synchronized By" hidden in both trees and the columns lined up again
  bool Shown = true;          // shown and settled; an unshown frame paints only when told to
};

class TFrameHarness {
public:
  // The names the host gives its pins; rows beyond them are called "PinN".
  static std::string PinName(size_t Index)
  {
    static const char* const Names[] = {"Pin1:  AN",   "Pin2:  RST", "Pin3:  CS",  "Pin4:  SCK", "Pin5:  MISO",
                                        "Pin6:  MOSI", "Pin7:  3V3", "Pin8:  5V",  "Pin9:  SDA", "Pin10: SCL",
                                        "Pin11: RX",   "Pin12: TX",  "Pin13: INT", "Pin14: PWM"};
    return Index < std::size(Names) ? Names[Index] : "Pin" + std::to_string(Index + 1);
  }

  explicit TFrameHarness(const std::vector<TRowEdges>& Rows = {}, TFrameSetup Setup = {})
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

    if (Setup.StatusBar)
      Frame->FStatusBar = StatusBar;
    Frame->InitWaveformsEditor();
    Frame->FAllowInsertMode = false;
    if (Setup.HideSyncColumn) {
      Frame->vstHeaderWaves->Header().Column(3).SetVisible(false);
      Frame->vstWaveformsEditor->Header().Column(3).SetVisible(false);
    }
    Frame->SyncColumnsWithHeader();
    for (const TRowEdges& Edges : Rows)
      Add(MakeSignal(PinName(Signals.size()), Edges));
    Frame->UpdateTimeRange();
    if (Setup.Shown) {
      Show();
      Frame->RepaintWaveforms();
      Settle();
    }
  }

  // Adds a row for S; the harness keeps the signal alive as long as the frame (as the host does).
  PSignal Add(std::unique_ptr<TSignal> S)
  {
    Signals.push_back(std::move(S));
    Frame->AddSignal(Signals.back().get());
    return Signals.back().get();
  }
  void AddPins(size_t Count, const TRowEdges& Edges = {})
  {
    for (size_t I = 0; I < Count; ++I)
      Add(MakeSignal(PinName(Signals.size()), Edges));
  }

  void Show()
  {
    Form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
    Settle();
  }

  // Lets pending paints run, then the deferred strip repaint that a list paint starts, to the end.
  void Settle() const
  {
    QElapsedTimer Clock;
    Clock.start();
    int32_t Rounds = 0;
    while ((Rounds++ < 2 || Frame->tmrPaintWaveforms->Enabled()) && Clock.elapsed() < 10000)
      QTest::qWait(15);
    EXPECT_FALSE(Frame->tmrPaintWaveforms->Enabled()) << "the deferred repaint never ran";
  }

  TVirtualStringTree& List() const { return *Frame->vstWaveformsEditor; }
  TWaveformDrawing& Strip() const { return *Frame->WaveformDrawing; }
  QWidget* ListView() const { return Frame->vstWaveformsEditor->viewport(); }
  QScrollBar& TimeBar() const { return *Frame->scrbarTimeWaveforms; }
  std::string Panel(int32_t N) const { return StatusBar->PanelText(N); }
  TSignal& Signal(size_t Row) const { return *Signals.at(Row); }
  static int32_t RowMiddle(int32_t Row) { return Row * 19 + 9; }
  static QPoint ListRowCentre(int32_t Row) { return QPoint(100, RowMiddle(Row)); }

  // The list's text of a cell, or "as passed" when the frame leaves it alone.
  std::string Text(uint32_t Row, TColumnIndex Column) const
  {
    std::string T = "as passed";
    List().OnGetText(&List(), FindNodeByIndex(List(), Row), Column, ttNormal, T);
    return T;
  }
  std::vector<std::string> NamesInOrder() const
  {
    std::vector<std::string> R;
    for (PVirtualNode N = List().GetFirst(); N; N = List().GetNext(N))
      R.push_back(List().GetNodeData<TSignalRec>(N)->Signal->Name);
    return R;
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

  std::vector<std::unique_ptr<TSignal>> Signals; // declared first: they outlive the frame, as the host's do
  QWidget Form;
  TStatusBar* StatusBar = nullptr;
  TFrameWaveformsEditor* Frame = nullptr;
};
