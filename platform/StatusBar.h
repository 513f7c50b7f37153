#pragma once
// A status bar of fixed-width text panels addressed by number. The panels stand side by side
// from the bar's left edge, each exactly as wide as given, over the bar's whole height; panels
// beyond the bar's right edge are cut off there, as the bar never widens its window.

#include <cstdint>
#include <string>
#include <vector>

#include <QStatusBar>

class QLabel;

class TStatusBar : public QStatusBar {
  Q_OBJECT
public:
  explicit TStatusBar(QWidget* Parent = nullptr);

  // Appends a panel of the given width in pixels; returns its number.
  int32_t AddPanel(int32_t Width);
  int32_t PanelCount() const { return static_cast<int32_t>(FPanels.size()); }
  // Text of a panel; numbers outside the panels are ignored (read as "").
  void SetPanelText(int32_t Panel, const std::string& Text);
  std::string PanelText(int32_t Panel) const;
  // Width of a panel in pixels, 0 for numbers outside the panels.
  int32_t PanelWidth(int32_t Panel) const;

protected:
  void resizeEvent(QResizeEvent* Event) override;

private:
  void PlacePanels();

  std::vector<QLabel*> FPanels;
};
