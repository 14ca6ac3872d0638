#include "PlaceBeside.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <optional>

#include "WindowFrame.h"

namespace tintscope {

namespace {

// How long after it first shows a window manager may still move a new window (some place it
// once more as its frame comes in): moves within it are checked, later ones are the user's.
constexpr qint64 SettleMs = 1000;

// start held so that length fits from low to high; low when it cannot fit at all.
int Slide(int start, int length, int low, int high) { return std::max(low, std::min(start, high - length + 1)); }

int Overlap(const QRect& a, const QRect& b) {
  const QRect both = a.intersected(b);
  return both.isEmpty() ? 0 : both.width() * both.height();
}

// The areas, those holding more of owner first (in their order where they hold alike).
std::vector<QRect> ByOverlap(const QRect& owner, std::vector<QRect> areas) {
  std::stable_sort(areas.begin(), areas.end(),
                   [&](const QRect& a, const QRect& b) { return Overlap(owner, a) > Overlap(owner, b); });
  return areas;
}

QRect ToQRect(const ScreenRect& r) { return {r.x, r.y, r.width, r.height}; }

QMargins Between(const QRect& outer, const QRect& inner) {
  return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
          outer.bottom() - inner.bottom()};
}

// Where things are for a placing: in the window system's pixels when it tells (X11, Windows),
// else in Qt's as Qt last heard of them (Wayland gives windows no places on the screen).
struct Scene {
  bool native = false;
  QRect owner;                 // the owner's frame
  QMargins ownerFrame;         // its decoration
  std::vector<QRect> areas;    // the monitors' free areas
  QSize client;                // the placed window's client area
};

// The largest ratio of device pixels to Qt's over the screens.
qreal LargestRatio() {
  qreal ratio = 1;
  for (const QScreen* screen : QGuiApplication::screens()) ratio = std::max(ratio, screen->devicePixelRatio());
  return ratio;
}

// Native ids are taken as they are (internalWinId): winId() would make a window's siblings, the
// main window's controls, native windows too.
Scene SceneNow(const QWidget& window) {
  const QWidget& owner = *window.parentWidget();
  Scene scene;
  if (const std::optional<WindowFrameNow> ownerNow = FrameOfWindow(owner.internalWinId())) {
    scene.native = true;
    scene.owner = ToQRect(ownerNow->frame);
    scene.ownerFrame = Between(scene.owner, ToQRect(ownerNow->client));
    for (const ScreenRect& area : MonitorWorkAreas(owner.internalWinId())) scene.areas.push_back(ToQRect(area));
    const std::optional<WindowFrameNow> windowNow = FrameOfWindow(window.internalWinId());
    scene.client = windowNow ? ToQRect(windowNow->client).size() : window.size() * window.devicePixelRatioF();
    return scene;
  }
  scene.owner = owner.frameGeometry();
  scene.ownerFrame = Between(scene.owner, owner.geometry());
  for (const QScreen* screen : QGuiApplication::screens()) scene.areas.push_back(screen->availableGeometry());
  scene.client = window.size();
  return scene;
}

// The position in Qt's pixels that puts a top-level window's client area at native (a rect in
// the window system's pixels). Qt scales each screen about its own top-left corner, and takes
// the screen that holds the middle of the window.
QPoint ToQtPosition(const QRect& native, const QWidget& window) {
  const QScreen* screen = window.screen();
  for (const QScreen* s : QGuiApplication::screens()) {
    const QRect g = s->geometry();
    if (QRect(g.topLeft(), g.size() * s->devicePixelRatio()).contains(native.center())) screen = s;
  }
  if (!screen) return native.topLeft();
  const QPoint origin = screen->geometry().topLeft();
  return origin + (native.topLeft() - origin) / screen->devicePixelRatio();
}

}  // namespace

QPoint PlaceBeside(const QRect& owner, const QSize& size, const std::vector<QRect>& areas, int gap) {
  const int w = size.width(), h = size.height();
  // Each side's place on an area, slid along that side to stay inside it.
  const auto on = [&](int side, const QRect& a) {
    const int alongY = Slide(owner.top(), h, a.top(), a.bottom()), alongX = Slide(owner.left(), w, a.left(), a.right());
    switch (side) {
      case 0: return QPoint(owner.right() + 1 + gap, alongY);
      case 1: return QPoint(alongX, owner.bottom() + 1 + gap);
      case 2: return QPoint(owner.left() - gap - w, alongY);
      default: return QPoint(alongX, owner.top() - gap - h);
    }
  };
  const std::vector<QRect> ordered = ByOverlap(owner, areas);
  for (int side = 0; side < 4; ++side)
    for (const QRect& area : ordered) {
      const QPoint at = on(side, area);
      if (area.contains(QRect(at, size)) && !QRect(at, size).intersects(owner)) return at;
    }
  if (ordered.empty()) return {owner.right() + 1 + gap, owner.top()};
  const QRect& home = ordered.front();
  const QPoint right = on(0, home);
  return {Slide(right.x(), w, home.left(), home.right()), right.y()};
}

BesideOwner::BesideOwner(QWidget& window, int gap) : QObject(&window), window_(window), gap_(gap) {
  window.installEventFilter(this);
}

void BesideOwner::Show() {
  checking_ = false;
  // A window shown before has its native window still; a new one is marked as it is made.
  if (window_.internalWinId()) MarkToolWindow(window_.internalWinId(), window_.parentWidget()->internalWinId());
  Place(frameKnown_ ? frame_ : SceneNow(window_).ownerFrame);
  checking_ = true;
  sinceShown_.invalidate();
  window_.show();
}

void BesideOwner::Place(const QMargins& frame, std::optional<QPoint> within) {
  Scene scene = SceneNow(window_);
  if (within) {
    std::vector<QRect> chosen;
    for (const QRect& area : scene.areas)
      if (area.contains(*within)) chosen.push_back(area);
    if (!chosen.empty()) scene.areas = chosen;
  }
  int gap = gap_;
  if (scene.native) {
    // Qt's positions map onto whole device pixels only every so many: keep that much inside
    // the areas and off the owner, so that rounding lands on neither.
    const qreal ratio = LargestRatio();
    const int slack = static_cast<int>(std::ceil(ratio)) - 1;
    scene.owner.adjust(-slack, -slack, slack, slack);
    for (QRect& area : scene.areas) area.adjust(slack, slack, -slack, -slack);
    gap = qRound(gap_ * ratio);
  }
  const QPoint at = PlaceBeside(scene.owner, scene.client.grownBy(frame), scene.areas, gap);
  const QRect client(at + QPoint(frame.left(), frame.top()), scene.client);
  const QPoint position = scene.native ? ToQtPosition(client, window_) : client.topLeft();
  // The client area's place rather than the frame's: the window manager then puts the client
  // where asked, whatever frame it gives it (Qt asks with static gravity).
  window_.setGeometry(QRect(position, window_.size()));
}

bool BesideOwner::eventFilter(QObject* watched, QEvent* event) {
  // The native window is made as the window first shows, before it is mapped.
  if (watched == &window_ && event->type() == QEvent::WinIdChange && window_.internalWinId())
    MarkToolWindow(window_.internalWinId(), window_.parentWidget()->internalWinId());
  if (watched == &window_ && checking_ && (event->type() == QEvent::Move || event->type() == QEvent::Paint))
    CheckSoon();
  return QObject::eventFilter(watched, event);
}

void BesideOwner::CheckSoon() {
  if (checkPending_) return;
  checkPending_ = true;
  QTimer::singleShot(0, this, [this] { Check(); });
}

void BesideOwner::Check() {
  checkPending_ = false;
  if (!checking_ || !window_.isVisible()) return;
  const std::optional<WindowFrameNow> mine = FrameOfWindow(window_.internalWinId());
  if (!mine) {  // nothing to check against
    checking_ = false;
    return;
  }
  if (!mine->shown) return;  // the window manager has not shown it yet
  if (!sinceShown_.isValid()) {
    sinceShown_.start();
  } else if (sinceShown_.elapsed() > SettleMs) {
    checking_ = false;
    return;
  }
  const QRect frame = ToQRect(mine->frame);
  frame_ = Between(frame, ToQRect(mine->client));
  frameKnown_ = true;

  const std::optional<WindowFrameNow> owner = FrameOfWindow(window_.parentWidget()->internalWinId());
  const bool covers = owner && owner->shown && frame.intersects(ToQRect(owner->frame));
  const std::vector<ScreenRect> areas = MonitorWorkAreas(window_.internalWinId());
  const bool inside = areas.empty() || std::any_of(areas.begin(), areas.end(), [&](const ScreenRect& area) {
                        return ToQRect(area).contains(frame);
                      });
  if (!covers && inside) return;
  // Once more, on the monitor the window manager chose: one that puts a window elsewhere than
  // asked may keep windows off a monitor (xfwm4 off one that RandR gives no output), and would
  // put it back where it was.
  checking_ = false;
  Place(frame_, frame.center());
}

}  // namespace tintscope
