#pragma once
// Where companion windows (the loupe, the inspector) go: beside the main window, clear of it,
// on a monitor. The places are worked out from the owner's frame and the monitors as the
// window system has them at that moment, and checked once the window manager has put the
// window where it chose.

#include <QElapsedTimer>
#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>
#include <vector>

class QWidget;

namespace tintscope {

// Where a window of frame size size goes beside the window whose frame is owner, apart by gap,
// without covering it and inside one of areas (each monitor's free area): to its right, else
// below, else to its left, else above, sliding along that side to stay inside an area; the areas
// that hold more of the owner are tried first on each side. When no side has room on any area,
// the right-hand place pushed back inside the area that holds most of the owner.
QPoint PlaceBeside(const QRect& owner, const QSize& size, const std::vector<QRect>& areas, int gap);

// Opens a tool window of its parent's (a companion of the main window) beside the parent, as
// the window system has the parent's frame and the monitors now, not as the toolkit last heard
// of them. A window manager may put a new window elsewhere than asked, and the frame it gives
// the window is known only once it has: once the window shows, the place is checked against
// the parent's frame and the monitors, and if it covers the one or leaves the others, the
// window is moved once more, with its frame now known. One move only: a window manager that
// insists has the last word. It lives as long as the window, as the window's child.
class BesideOwner : public QObject {
 public:
  BesideOwner(QWidget& window, int gap);

  // Shows the window beside its parent, without taking the focus if the window says so.
  void Show();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CheckSoon();
  void Check();
  // Moves the window so that its frame, of frame margins, lands at the best place for it: on
  // the monitor that holds within, if one does and within is given.
  void Place(const QMargins& frame, std::optional<QPoint> within = std::nullopt);

  QWidget& window_;
  int gap_;
  QMargins frame_;            // the window's own frame, in device pixels, as last seen
  bool frameKnown_ = false;   // seen once the window has shown; before, taken from the parent's
  bool checking_ = false;     // from Show() until the one move, or until the place has settled
  bool checkPending_ = false;
  QElapsedTimer sinceShown_;  // from the first check that found the window on the screen
};

}  // namespace tintscope
