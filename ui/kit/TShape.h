#pragma once
// The colour swatch: a rectangle with a 1-pixel solid black outline and a solid fill.
// Screen readers know it as "Colour", an image whose description says the colour it shows.

#include <QWidget>

#include "ColorTypes.h"
#include "RepaintBatch.h"

namespace tintscope {

class TShape : public QWidget, public PaintsDirectly {
 public:
  explicit TShape(QWidget* parent);

  TColor BrushColor() const { return brushColor_; }
  // Repaints, and tells a listening screen reader of its new description, only when the colour
  // changes. Negative values are system colours, resolved when painting.
  void SetBrushColor(TColor color);
  // The description screen readers hear: "red R, green G, blue B". Made when asked for, so
  // that a tick nobody listens to does not format it.
  QString Description() const;
  // Fills and outlines, with nothing that depends on the device.
  bool PaintsAsItselfOn(const QPaintDevice&) override { return true; }
  void PaintOn(QPainter& painter) override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TColor brushColor_ = 0x00FFFFFF;  // white until the first tick
};

}  // namespace tintscope
