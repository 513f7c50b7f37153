#pragma once
// The small borderless window that follows the pointer while an edge of a signal is dragged
// in the waveform strip and shows "Moment: " with the moment under the pointer. It never takes
// the keyboard focus or activation away from the window being worked in. The strip places,
// shows and hides it with the widget's own move/show/hide.

#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>

namespace Ui {
class TfrmMouseHint;
}

class TfrmMouseHint : public QWidget {
  Q_OBJECT

public:
  explicit TfrmMouseHint(QWidget* AOwner = nullptr);
  ~TfrmMouseHint() override;

  // Shows Value with the current suffix; the same value again leaves the text alone.
  void SetMoment(int32_t Value);
  // Text that follows the number directly, "ns" at first; an equal text changes nothing.
  void SetUnitSuffix(const std::string& Value);

  int32_t Moment() const { return FMoment; }
  const std::string& UnitSuffix() const { return FUnitSuffix; }
  // The text the window shows now.
  QString MomentText() const;

private:
  void UpdateMomentText();

  std::unique_ptr<Ui::TfrmMouseHint> ui;
  int32_t FMoment = 0;
  std::string FUnitSuffix;
};

// The program's single hint window: created by the program right after its main window and
// destroyed at exit; nullptr before and after.
extern TfrmMouseHint* frmMouseHint;
