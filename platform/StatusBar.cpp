// The status bar's numbered fixed-width panels.

#include "platform/StatusBar.h"

#include <algorithm>

#include <QLabel>

TStatusBar::TStatusBar(QWidget* Parent) : QStatusBar(Parent) { setSizeGripEnabled(false); }

int32_t TStatusBar::AddPanel(int32_t Width)
{
  // Placed by hand, not by the bar's layout, which would squeeze panels that do not fit.
  auto* Label = new QLabel(this);
  // A negative width is taken as 0; the height is the bar's current one, and PlacePanels sets it
  // again on every resize.
  Label->resize(std::max(Width, 0), height());
  Label->setFrameShape(QFrame::StyledPanel);
  Label->setFrameShadow(QFrame::Sunken);
  Label->setIndent(2);
  // A child added after the bar is already shown stays hidden until shown explicitly.
  Label->show();
  FPanels.push_back(Label);
  PlacePanels();
  // Panels are numbered in the order they are added, from 0.
  return PanelCount() - 1;
}

void TStatusBar::PlacePanels()
{
  // Panels are laid end to end from X 0: widths 100, 50 and 80 put them at 0, 100 and 150.
  int32_t X = 0;
  for (QLabel* Panel : FPanels) {
    // Only the height follows the bar; each panel keeps the width it was given.
    Panel->setGeometry(X, 0, Panel->width(), height());
    X += Panel->width();
  }
}

void TStatusBar::resizeEvent(QResizeEvent* Event)
{
  QStatusBar::resizeEvent(Event);
  PlacePanels();
}

void TStatusBar::SetPanelText(int32_t Panel, const std::string& Text)
{
  // A number outside 0..PanelCount()-1 does nothing, so a stale number is harmless.
  if (Panel < 0 || Panel >= PanelCount())
    return;
  FPanels[static_cast<size_t>(Panel)]->setText(QString::fromStdString(Text));
}

std::string TStatusBar::PanelText(int32_t Panel) const
{
  if (Panel < 0 || Panel >= PanelCount())
    return {};
  return FPanels[static_cast<size_t>(Panel)]->text().toStdString();
}

int32_t TStatusBar::PanelWidth(int32_t Panel) const
{
  if (Panel < 0 || Panel >= PanelCount())
    return 0;
  return FPanels[static_cast<size_t>(Panel)]->width();
}
