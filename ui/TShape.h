#pragma once
// The colour swatch: a rectangle with a 1-pixel solid black outline and a solid fill.
// Screen readers know it as "Colour", an image whose description says the colour it shows.

#include <QWidget>

#include "ColorTypes.h"

namespace tintscope {

class TShape : public QWidget {
 public:
  explicit TShape(QWidget* parent);

  TColor BrushColor() const { return brushColor_; }
  // Repaints, and describes itself anew, only when the colour changes. Negative values are
  // system colours, resolved when painting.
  void SetBrushColor(TColor color);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void Describe();

  TColor brushColor_ = 0x00FFFFFF;  // white until the first tick
};

}  // namespace tintscope
