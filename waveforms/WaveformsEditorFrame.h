#pragma once
// The waveform viewer: a header strip of column captions, below it a vertically scrolling area
// with the signal list on the left and the waveform strip on the right, row beside row, and a
// time scroll bar at the bottom.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <QWidget>

#include "platform/Canvas.h"
#include "platform/InputState.h"
#include "platform/Timer.h"
#include "platform/VirtualTree.h"
#include "waveforms/TimeAxisMath.h"
#include "waveforms/WaveformDrawing.h"
#include "waveforms/WaveformUtils.h"

class QCheckBox;
class QScrollArea;
class QScrollBar;
class IniFile;
class TStatusBar;

namespace Ui {
class FrameWaveformsEditor;
}

using TOnMenuPopup = std::function<void(TPoint APopupPoint)>;
using TOnUpdatingPopupMenuItemsEnabledState = std::function<void(bool SignalIsEditing)>;
using TOnUpdateListOfTransitionsFormWithSelectedSignal = std::function<void(PSignalRec AData)>;

class TFrameWaveformsEditor : public QWidget {
  Q_OBJECT
public:
  explicit TFrameWaveformsEditor(QWidget* AOwner = nullptr);
  ~TFrameWaveformsEditor() override;

  // --- components and state (the host reaches several of these directly)
  QScrollArea* scrboxWaveforms = nullptr;
  QScrollBar* scrbarTimeWaveforms = nullptr;
  TTimer* tmrPaintWaveforms = nullptr;
  TTimer* tmrCtrlKey = nullptr;
  QCheckBox* chkXes = nullptr;
  TTimer* tmrMouseSelection = nullptr;
  TStatusBar* FStatusBar = nullptr;
  long double FZoom = 0.0L;
  int32_t FCursorDrawX = 0;
  int32_t FMainCursorX = 0;
  PSignal FDraggedSignal = nullptr;
  int32_t FDraggedEventIndex = 0;
  bool FPanning = false;
  int32_t FPanStartX = 0;
  int32_t FPanStartPosition = 0;
  bool FDragging = false;
  bool FFillHigh = false;
  int32_t FSpareValue = 0;
  bool FNoEventUnderClick = false;
  PVirtualNode FTreeMouseDownNode = nullptr;
  long double FPopupTime = 0.0L;
  PSignal FPopupSignal = nullptr;
  int32_t FSelectedIndex = 0;
  bool FCtrlDown = false;
  bool FAltDown = false;
  bool FForceGrid = false;
  bool FInsertMode = false;
  bool FAllowInsertMode = false;
  TOnMenuPopup FOnMenuPopup;
  TOnUpdatingPopupMenuItemsEnabledState FOnUpdatingPopupMenuItemsEnabledState;
  TOnUpdateListOfTransitionsFormWithSelectedSignal FOnUpdateListOfTransitionsFormWithSelectedSignal;
  long double FSamplePeriodNs = 0.0L;
  TWaveformDrawing* WaveformDrawing = nullptr;
  TVirtualStringTree* vstHeaderWaves = nullptr;
  TVirtualStringTree* vstWaveformsEditor = nullptr;
  QWidget* pnlWaveforms = nullptr;

  // --- construction and layout
  void InitWaveformsEditor();
  void SyncColumnsWithHeader();
  void vstHeaderWavesColumnResize(TVTHeader* Sender, TColumnIndex Column);
  void vstWaveformsEditorColumnResize(TVTHeader* Sender, TColumnIndex Column);
  bool GetShowXes() const;

  // --- signal list
  void AddSignal(PSignal ASignal);
  // Removes the first row showing ASignal and repaints. An edge drag of ASignal ends here (its
  // Dragged flags cleared, the hint hidden), so the caller may free the signal afterwards.
  void RemoveSignal(PSignal ASignal);
  // To be called once by whoever has replaced the Events of listed signals (a new capture), with
  // all of them. An edge drag of any of them ends, since the grabbed index no longer names the
  // event that was grabbed. The time range follows the new events: its maximum is the latest
  // event moment (at least 1) and panel 4 shows it; the cursor and the position stay, a position
  // beyond the new maximum pulled back to it. Then the strip is repainted once and the list
  // painted again with the values at the cursor; neither the pulled-back position nor the list's
  // paint repaints the strip a second time. Nil entries are skipped.
  void SignalsEventsReplaced(const TPSignalArr& Signals);
  void GetSelectedSignalData(PSignalRec& AData);
  void DoUpdateListOfTransitions(PVirtualNode ANode);
  TSignalValueType GetSignalValueAtX(PSignal ASignal, int32_t X);
  void SelectSignalByIndex(int32_t Index);
  void SelectSignalAtY(int32_t Y);
  void UpdateModifierKeys(bool CtrlDown, bool AltDown);
  void LoadNodeHeights(IniFile& Ini);
  void SaveNodeHeights(IniFile& Ini);

  void vstWaveformsEditorAfterPaint(TBaseVirtualTree* Sender, TCanvas& TargetCanvas);
  void vstWaveformsEditorClick(QObject* Sender);
  void vstWaveformsEditorGetText(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column,
                                 TVSTTextType TextType, std::string& CellText);
  void vstWaveformsEditorPaintText(TBaseVirtualTree* Sender, TCanvas& TargetCanvas, PVirtualNode Node,
                                   TColumnIndex Column, TVSTTextType TextType);
  void vstWaveformsEditorDragAllowed(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column, bool& Allowed);
  void vstWaveformsEditorDragOver(TBaseVirtualTree* Sender, QObject* Source, TShiftState Shift, TDragState State,
                                  const TPoint& Pt, TDropMode Mode, uint32_t& Effect, bool& Accept);
  void vstWaveformsEditorDragDrop(TBaseVirtualTree* Sender, QObject* Source, TShiftState Shift, const TPoint& Pt,
                                  uint32_t& Effect, TDropMode Mode);
  void vstWaveformsEditorKeyDown(QObject* Sender, uint16_t& Key, TShiftState Shift);
  void vstWaveformsEditorKeyUp(QObject* Sender, uint16_t& Key, TShiftState Shift);
  void vstWaveformsEditorMouseDown(QObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
  void tmrMouseSelectionTimer(QObject* Sender);
  void vstWaveformsEditorMouseUp(QObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);

  // --- time axis, wheel and status bar
  // The status-bar panels the frame writes (panel 0 belongs to the host); the host writes the
  // zoom panel too, after its own zoom commands.
  static constexpr int32_t ZoomPanel = 1;
  static constexpr int32_t MainCursorPanel = 2;
  static constexpr int32_t MouseTimePanel = 3;
  static constexpr int32_t MaxScrollPanel = 4;

  void UpdateTimeRange();
  int32_t GetMaxEventMoment();
  void scrbarTimeWaveformsChange(QObject* Sender);
  void vstWaveformsEditorMouseWheel(QObject* Sender, TShiftState Shift, int32_t WheelDelta, TPoint MousePos,
                                    bool& Handled);
  void UpdateStatusBar(int32_t Mode, int32_t X);
  int32_t GetListScrollOffset();

  // --- strip mouse interaction and editing
  void WaveformDrawingMouseDown(QObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
  void WaveformDrawingMouseMove(QObject* Sender, TShiftState Shift, int32_t X, int32_t Y);
  void WaveformDrawingMouseUp(QObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
  bool FindEventNearX(TSignal& Signal, int32_t X, int32_t& Index);
  void StartEditingSelectedSignal();
  void StopEditingSelectedSignal();
  void tmrCtrlKeyTimer(QObject* Sender);

  // --- painting
  void RepaintWaveforms();
  void DrawAllWaveforms(TCanvas& Canvas);
  void WaveformDrawingPaintAllWaveforms();
  void tmrPaintWaveformsTimer(QObject* Sender);

  // --- test seam (tests and benchmarks only; the program never calls this)
  // Number of strip repaints so far: runs of DrawAllWaveforms that found rows to draw.
  uint64_t StripRepaintCountForTests() const { return FStripRepaintCount; }

private:
  void CreateRuntimeComponents();
  // Ends an edge drag under way: clears the dragged signal's flags, forgets it and hides the hint.
  void EndEdgeDrag();
  // Fits the time range to the events: the maximum becomes the latest event moment, at least 1
  // (a position beyond it is pulled back, and that change repaints the strip unless
  // FTimeBarRepaintHeld), and panel 4 shows it. The cursor stays.
  void FitTimeRange();
  // Paints the list at once, right after a strip repaint that already shows everything the list
  // can have changed, so that its after-paint asks for no deferred strip repaint. A list that
  // cannot be painted now paints when it can, and that paint repaints the strip as usual.
  void PaintListAfterStripRepaint();
  // Keeps the panel as wide as the scroll area and as tall as its rows or the scroll area.
  void FitPanelToContent();
  // The strip's rows Top..Bottom-1 that the scroll box can show: from its scroll position on, as
  // many as its viewport holds, within the strip.
  void ShownStripRows(int32_t& Top, int32_t& Bottom) const;
  // Tells the strip which of its rows can be seen, so that it keeps only those.
  void UpdateStripShownRows();
  // Keeps the anchored components' distances to the frame's edges.
  void resizeEvent(QResizeEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

  std::unique_ptr<Ui::FrameWaveformsEditor> ui;
  uint64_t FStripRepaintCount = 0;
  // While set, a change of the time position leaves the strip to the one repaint that follows.
  bool FTimeBarRepaintHeld = false;
  // While set, the list is painting right after a strip repaint (PaintListAfterStripRepaint).
  bool FListPaintFollowsStrip = false;
};
