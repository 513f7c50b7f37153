// The status bar's numbered fixed-width panels.

#include "platform/StatusBar.h"

#include <QLabel>

TStatusBar::TStatusBar(QWidget* Parent) : QStatusBar(Parent) { setSizeGripEnabled(false); }

int32_t TStatusBar::AddPanel(int32_t Width)
{
  auto* Label = new QLabel(this);
  Label->setFixedWidth(Width);
  Label->setFrameShape(QFrame::StyledPanel);
  Label->setFrameShadow(QFrame::Sunken);
  addWidget(Label);
  FPanels.push_back(Label);
  return PanelCount() - 1;
}

void TStatusBar::SetPanelText(int32_t Panel, const std::string& Text)
{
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
