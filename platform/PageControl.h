#pragma once
// A page control whose tabs carry pictures from an image list, and the image list itself: a
// numbered set of same-sized pictures with transparency.

#include <cstdint>
#include <vector>

#include <QIcon>
#include <QImage>
#include <QTabWidget>

class TImageList : public QObject {
  Q_OBJECT
public:
  TImageList(int32_t Width, int32_t Height, QObject* Owner = nullptr) : QObject(Owner), FWidth(Width), FHeight(Height)
  {
  }

  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }
  int32_t Count() const { return static_cast<int32_t>(FImages.size()); }
  // Appends a picture, scaled to the list's size when it has another; returns its index.
  int32_t Add(const QImage& Image);
  // Picture Index, a null image outside the list.
  QImage Image(int32_t Index) const;
  QIcon Icon(int32_t Index) const;

private:
  int32_t FWidth;
  int32_t FHeight;
  std::vector<QImage> FImages;
};

class TPageControl : public QTabWidget {
  Q_OBJECT
public:
  explicit TPageControl(QWidget* Parent = nullptr);

  // The list the tabs take their pictures from (not owned; nullptr: no pictures). The tabs
  // show the pictures at the list's size.
  void SetImages(const TImageList* Images);
  const TImageList* Images() const { return FImages; }
  // Page Page shows picture Image of the list (-1: none).
  void SetImageIndex(int32_t Page, int32_t Image);
  int32_t ImageIndex(int32_t Page) const;

private:
  void UpdateIcons();

  const TImageList* FImages = nullptr;
  std::vector<int32_t> FImageIndexes;
};
