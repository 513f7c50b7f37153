// Page control with pictures on its tabs, and the image list they come from.

#include "platform/PageControl.h"

#include <QPixmap>

int32_t TImageList::Add(const QImage& Image)
{
  // Every picture is stored as premultiplied ARGB, so its transparency is kept and all entries
  // share one format.
  QImage Converted = Image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // Stretching ignores the aspect ratio: e.g. a 32x16 picture in a 16x16 list becomes 16x16.
  if (Converted.size() != QSize(FWidth, FHeight))
    Converted = Converted.scaled(FWidth, FHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  FImages.push_back(Converted);
  // The new picture is last, so its index is the count less one, counting from 0.
  return Count() - 1;
}

QImage TImageList::Image(int32_t Index) const
{
  if (Index < 0 || Index >= Count())
    return {};
  return FImages[static_cast<size_t>(Index)];
}

QIcon TImageList::Icon(int32_t Index) const
{
  const QImage I = Image(Index);
  // An index outside the list gives a null image and so an empty icon: the tab shows no picture.
  return I.isNull() ? QIcon() : QIcon(QPixmap::fromImage(I));
}

TPageControl::TPageControl(QWidget* Parent) : QTabWidget(Parent) {}

void TPageControl::SetImages(const TImageList* Images)
{
  FImages = Images;
  if (FImages)
    setIconSize(QSize(FImages->Width(), FImages->Height()));
  UpdateIcons();
}

void TPageControl::SetImageIndex(int32_t Page, int32_t Image)
{
  if (Page < 0 || Page >= count())
    return;
  // The index table grows only when needed, to the current page count, with new pages reading -1
  // (no picture).
  if (FImageIndexes.size() < static_cast<size_t>(count()))
    FImageIndexes.resize(static_cast<size_t>(count()), -1);
  FImageIndexes[static_cast<size_t>(Page)] = Image;
  UpdateIcons();
}

int32_t TPageControl::ImageIndex(int32_t Page) const
{
  if (Page < 0 || static_cast<size_t>(Page) >= FImageIndexes.size())
    return -1;
  return FImageIndexes[static_cast<size_t>(Page)];
}

void TPageControl::UpdateIcons()
{
  for (int32_t Page = 0; Page < count(); ++Page)
    setTabIcon(Page, FImages ? FImages->Icon(ImageIndex(Page)) : QIcon());
}
