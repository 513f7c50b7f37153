#include "waveforms/WaveformDrawing.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include <QMouseEvent>
#include <QPainter>

#include "platform/QImageCanvas.h"

namespace {

constexpr QRgb InitialSurfaceColor = 0xFFFFFFFF; // white, as the panel behind the strip

} // namespace

// The control's canvas. It stays the same object for the control's life while the surface
// behind it is replaced on every resize, so it hands each call to a canvas on the current
// surface, with its own pen, brush, font and pen position.
class TWaveformDrawing::TDrawingCanvas final : public TCanvas {
public:
  explicit TDrawingCanvas(TWaveformDrawing& Owner) : FOwner(Owner) {}
  TWaveformDrawing& Owner() const { return FOwner; }

  void LineTo(int32_t X, int32_t Y) override
  {
    QImageCanvas& C = Current();
    C.LineTo(X, Y);
    PenPos = C.PenPos;
  }
  void Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) override { Current().Rectangle(X1, Y1, X2, Y2); }
  void TextOut(int32_t X, int32_t Y, const std::string& Text) override
  {
    QImageCanvas& C = Current();
    C.TextOut(X, Y, Text);
    PenPos = C.PenPos;
  }
  void Draw(int32_t X, int32_t Y, const QImage& Bitmap) override
  {
    if (X == 0 && Y == 0) {
      FOwner.DrawImage(Bitmap);
      return;
    }
    Current().Draw(X, Y, Bitmap);
    FOwner.ShowSurface();
  }
  int32_t TextWidth(const std::string& Text) override { return Current().TextWidth(Text); }
  int32_t TextHeight(const std::string& Text) override { return Current().TextHeight(Text); }
  TRect ClipRect() const override
  {
    FOwner.EnsureSurface();
    return FOwner.FSurfaceCanvas->ClipRect();
  }

private:
  QImageCanvas& Current()
  {
    FOwner.EnsureSurface();
    QImageCanvas& C = *FOwner.FSurfaceCanvas;
    C.Pen = Pen;
    C.Brush = Brush;
    C.Font = Font;
    C.PenPos = PenPos;
    return C;
  }
  TWaveformDrawing& FOwner;
};

namespace {

QImage NewSurface(QSize Size)
{
  QImage Image(std::max(Size.width(), 1), std::max(Size.height(), 1), QImage::Format_RGB32);
  Image.fill(InitialSurfaceColor);
  return Image;
}

// Copies the overlapping part of From onto To at (0, 0), row by row.
void CopyPixels(const QImage& From, QImage& To)
{
  const int W = std::min(From.width(), To.width());
  const int H = std::min(From.height(), To.height());
  if (W <= 0)
    return;
  for (int Y = 0; Y < H; ++Y)
    std::memcpy(To.scanLine(Y), From.constScanLine(Y), static_cast<size_t>(W) * 4);
}

} // namespace

TWaveformDrawing::TWaveformDrawing(QWidget* AOwner) : QWidget(AOwner)
{
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true); // every move shows the mouse time
  FSurface = NewSurface(size());
  FSurfaceCanvas = std::make_unique<QImageCanvas>(FSurface);
  FCanvas = std::make_unique<TDrawingCanvas>(*this);
}

TWaveformDrawing::~TWaveformDrawing() = default;

void TWaveformDrawing::Paint()
{
  if (PaintEnabled)
    DoPaintAllWaveforms();
}

void TWaveformDrawing::DoPaintAllWaveforms()
{
  if (!OnPaintAllWaveforms)
    throw std::runtime_error("OnPaintAllWaveforms not assigned.");
  OnPaintAllWaveforms();
}

TCanvas& TWaveformDrawing::Canvas() { return *FCanvas; }

void TWaveformDrawing::DrawImage(const QImage& Image)
{
  EnsureSurface();
  if (Image.format() == QImage::Format_RGB32)
    CopyPixels(Image, FSurface);
  else
    CopyPixels(Image.convertToFormat(QImage::Format_RGB32), FSurface);
  ++FImageCount;
  ShowSurface();
}

void TWaveformDrawing::ShowSurface()
{
  FSurfaceFresh = true;
  update();
}

void TWaveformDrawing::SetCursor(TCursor Value)
{
  FCursor = Value;
  switch (Value) {
  case crHSplit:
    setCursor(Qt::SplitHCursor);
    break;
  case crSizeAll:
    setCursor(Qt::SizeAllCursor);
    break;
  default:
    unsetCursor();
    break;
  }
}

void TWaveformDrawing::paintEvent(QPaintEvent* Event)
{
  EnsureSurface();
  QPainter P(this);
  P.setClipRegion(Event->region());
  P.drawImage(0, 0, FSurface);
  if (FSurfaceFresh) {
    // The picture just put onto the surface: showing it is all this paint has to do.
    FSurfaceFresh = false;
    return;
  }
  // A paint asked for by the platform (exposure, resize, scrolling). The handler draws outside
  // the platform's paint cycle, because it lets pending events run.
  if (PaintEnabled && !FPaintQueued) {
    FPaintQueued = true;
    QMetaObject::invokeMethod(this, &TWaveformDrawing::RunQueuedPaint, Qt::QueuedConnection);
  }
}

void TWaveformDrawing::RunQueuedPaint()
{
  FPaintQueued = false;
  try {
    Paint();
  } catch (const std::exception& E) {
    qWarning("Waveform strip paint failed: %s", E.what());
  }
}

void TWaveformDrawing::resizeEvent(QResizeEvent* Event)
{
  QWidget::resizeEvent(Event);
  EnsureSurface();
}

// A hidden control gets its resize events only when shown, so the surface follows the size
// whenever it is used.
void TWaveformDrawing::EnsureSurface()
{
  const QSize Want(std::max(width(), 1), std::max(height(), 1));
  if (FSurface.size() == Want)
    return;
  QImage Next = NewSurface(Want);
  CopyPixels(FSurface, Next);
  FSurfaceCanvas.reset(); // its painter holds the old surface
  FSurface = std::move(Next);
  FSurfaceCanvas = std::make_unique<QImageCanvas>(FSurface);
}

void TWaveformDrawing::mousePressEvent(QMouseEvent* Event)
{
  const QPoint Pos = Event->position().toPoint();
  if (OnMouseDown)
    OnMouseDown(this, MouseButtonFromQt(Event->button()), ShiftStateFromQt(Event->modifiers(), Event->buttons()),
                Pos.x(), Pos.y());
}

void TWaveformDrawing::mouseMoveEvent(QMouseEvent* Event)
{
  const QPoint Pos = Event->position().toPoint();
  if (OnMouseMove)
    OnMouseMove(this, ShiftStateFromQt(Event->modifiers(), Event->buttons()), Pos.x(), Pos.y());
}

void TWaveformDrawing::mouseReleaseEvent(QMouseEvent* Event)
{
  const QPoint Pos = Event->position().toPoint();
  if (OnMouseUp)
    OnMouseUp(this, MouseButtonFromQt(Event->button()), ShiftStateFromQt(Event->modifiers(), Event->buttons()), Pos.x(),
              Pos.y());
}
