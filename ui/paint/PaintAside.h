#pragma once
// Painting a window's areas on a copy of them first, to put back into the window only the
// pixels the paint changed. A tick repaints a field whole, but a new value most often changes
// a digit or two of it, and the X server is sent every pixel a backing store was painted on:
// painted aside, a field sends only the box around the pixels that differ, exact by
// construction, and nothing when none does.

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QRegion>

#include <vector>

namespace tintscope {

class PaintAside {
 public:
  // Whether a window's image can be painted aside: whole bytes per pixel, and drawn at a whole
  // device pixel ratio (at any other, a window's point does not fall on a whole pixel of the
  // copy, and text would be drawn otherwise).
  static bool Handles(const QImage& image);

  // Makes the copy ready for the areas (in the window's coordinates) of the window's image and
  // returns a painter open on it, each area moved there by Offset(). The painter stays open from
  // paint to paint (opening one took a twentieth of a moving tick's time) and keeps what it was
  // last set to paint with, but for its transform, which is the identity. No pixels are copied
  // yet: Take copies an area's, for a paint that may not cover it whole; an area that a widget
  // puts whole into Pixels() itself needs none.
  QPainter& Prepare(const QImage& image, const std::vector<QRect>& areas);
  void Take(const QImage& image, std::size_t area);
  QPoint Offset() const { return offset_; }
  // The copy the painter is open on, for a widget that puts its pixels there itself.
  QImage& Pixels() { return copy_; }
  // What the paint changed in the areas, in the window's coordinates: for each area the box
  // around its pixels that now differ from image's.
  QRegion Changed(const QImage& image) const;
  // The copy's pixels of region (in the window's coordinates, within the areas copied) put
  // into image: the window's, as a backing store hands it out for painting on region.
  void PutBack(QImage& image, const QRegion& region) const;

 private:
  QRect ToCopy(const QRect& area) const;  // an area of the window, in the copy's pixels

  QImage copy_;  // kept from paint to paint, grown as needed
  QPainter painter_;  // open on copy_ while it is kept
  std::vector<QRect> areas_;
  QPoint offset_;
  int ratio_ = 1;
};

}  // namespace tintscope
