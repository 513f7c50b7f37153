// The drawing strip: the control the frame paints its waveform rows onto, through one finished
// off-screen picture copied in a single step.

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
// behind it is replaced whenever the shown rows or the control's size change, so it hands each
// call to a canvas on the current surface, with its own pen, brush, font and pen position.
class TWaveformDrawing::TDrawingCanvas final : public TCanvas {
public:
  explicit TDrawingCanvas(TWaveformDrawing& Owner) : FOwner(Owner) {}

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
  void Draw(int32_t X, int32_t Y, const QImage& Bitmap) override { FOwner.PutPicture(X, Y, Bitmap); }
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

// Copies the part of From that lies on To, each placed with its top-left pixel at the given
// point of one plane, row by row.
void CopyPixels(const QImage& From, int64_t FromX, int64_t FromY, QImage& To, int64_t ToX, int64_t ToY)
{
  const int64_t Left = std::max(FromX, ToX), Right = std::min(FromX + From.width(), ToX + To.width());
  const int64_t Top = std::max(FromY, ToY), Bottom = std::min(FromY + From.height(), ToY + To.height());
  if (Left >= Right || Top >= Bottom)
    return;
  const auto Bytes = size_t(Right - Left) * sizeof(QRgb);
  for (int64_t Y = Top; Y < Bottom; ++Y)
    std::memcpy(To.scanLine(int(Y - ToY)) + (Left - ToX) * int64_t(sizeof(QRgb)),
                From.constScanLine(int(Y - FromY)) + (Left - FromX) * int64_t(sizeof(QRgb)), Bytes);
}

} // namespace

TWaveformDrawing::TWaveformDrawing(QWidget* AOwner) : QWidget(AOwner)
{
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true); // every move shows the mouse time
  EnsureSurface();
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

void TWaveformDrawing::SetShownRows(int32_t Top, int32_t Bottom)
{
  FShownTop = Top;
  FShownBottom = Bottom;
  EnsureSurface();
}

QRect TWaveformDrawing::SurfaceRect()
{
  EnsureSurface();
  return FSurfaceRect;
}

void TWaveformDrawing::PutPicture(int32_t X, int32_t Y, const QImage& Picture)
{
  EnsureSurface();
  if (Picture.format() == QImage::Format_RGB32)
    CopyPixels(Picture, X, Y, FSurface, FSurfaceRect.x(), FSurfaceRect.y());
  else
    CopyPixels(Picture.convertToFormat(QImage::Format_RGB32), X, Y, FSurface, FSurfaceRect.x(), FSurfaceRect.y());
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
  P.drawImage(FSurfaceRect.topLeft(), FSurface);
  // Rows the surface does not keep show the surface's first colour until a repaint covers them.
  for (const QRect& Part : Event->region().subtracted(FSurfaceRect))
    P.fillRect(Part, QColor::fromRgb(InitialSurfaceColor));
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

// A hidden control gets its resize events only when shown, so the surface follows the size and
// the shown rows whenever it is used. The rows it keeps in both the old and the new surface keep
// their pixels.
void TWaveformDrawing::EnsureSurface()
{
  const int32_t Height = std::max(height(), 1);
  const int32_t Top = std::clamp(FShownTop, 0, Height - 1);
  const int32_t Bottom = std::clamp(FShownBottom, Top + 1, Height);
  const QRect Want(0, Top, std::max(width(), 1), Bottom - Top);
  if (FSurfaceRect == Want && !FSurface.isNull())
    return;
  QImage Next = NewSurface(Want.size());
  CopyPixels(FSurface, FSurfaceRect.x(), FSurfaceRect.y(), Next, Want.x(), Want.y());
  FSurfaceCanvas.reset(); // its painter holds the old surface
  FSurface = std::move(Next);
  FSurfaceRect = Want;
  FSurfaceCanvas = std::make_unique<QImageCanvas>(FSurface, TPoint{0, Top});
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
