#pragma once
// The loupe: a small window of its own showing the square of screen pixels around the pointer,
// each as an 8 x 8 block, the centre one (the pixel under the pointer) outlined in black or
// white, whichever stands out against it. Pixels that cannot be read (off the screen) show a
// grey checker. It draws what it is given; the main window reads the screen on its ticks.
// Esc or its close button hide it; it never ends the program. A tool window of the main
// window's: no taskbar entry of its own, and it minimises with it.

#include <QWidget>

#include "ColorTypes.h"

namespace tintscope {

class BesideOwner;

class TLoupe : public QWidget {
 public:
  static constexpr int Zoom = 8;
  static constexpr int ClientSide = ScreenRegion::Side * Zoom;  // 120

  // A window of its own, owned by owner, which it opens beside.
  explicit TLoupe(QWidget* owner);

  // Shows the window beside its owner, clear of it and on a monitor, without taking the focus.
  void Open();
  // Draws region from the next paint; repaints only when it differs from what is shown.
  void ShowRegion(const ScreenRegion& region);
  const ScreenRegion& Region() const { return region_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  BesideOwner* placement_;
  ScreenRegion region_;  // no pixels until the first read
  bool closing_ = false;  // waiting for its last frame to land before it hides
};

}  // namespace tintscope
