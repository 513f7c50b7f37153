// The mouse hint window: its text and the way it stays out of the focus.

#include "waveforms/MouseHintForm.h"

#include "ui_MouseHintForm.h"

#include <QColor>
#include <QFont>
#include <QPalette>

TfrmMouseHint* frmMouseHint = nullptr;

namespace {
const QColor CreamColor(0xFF, 0xFB, 0xF0);
}

TfrmMouseHint::TfrmMouseHint(QWidget* AOwner) : QWidget(AOwner), ui(std::make_unique<Ui::TfrmMouseHint>())
{
  ui->setupUi(this);
  // A tool-tip kind of window: no frame, above the others, placed where the caller says without
  // the window manager's say, and never activated or focused when shown.
  setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  move(100, 99);

  QFont HintFont(QStringLiteral("Tahoma"));
  HintFont.setPixelSize(11);
  setFont(HintFont);

  QPalette Pal = palette();
  Pal.setColor(QPalette::Window, CreamColor);
  Pal.setColor(QPalette::WindowText, Qt::black);
  setPalette(Pal);
  setAutoFillBackground(true);
  ui->pnlMoment->setAutoFillBackground(true);

  FUnitSuffix = "ns";
}

TfrmMouseHint::~TfrmMouseHint()
{
  if (frmMouseHint == this)
    frmMouseHint = nullptr;
}

void TfrmMouseHint::SetMoment(int32_t Value)
{
  if (Value == FMoment)
    return;
  FMoment = Value;
  UpdateMomentText();
}

void TfrmMouseHint::SetUnitSuffix(const std::string& Value)
{
  if (Value == FUnitSuffix)
    return;
  FUnitSuffix = Value;
  UpdateMomentText();
}

QString TfrmMouseHint::MomentText() const { return ui->pnlMoment->text(); }

void TfrmMouseHint::UpdateMomentText()
{
  ui->pnlMoment->setText(QStringLiteral("Moment: ") + QString::number(FMoment) + QString::fromStdString(FUnitSuffix));
}
