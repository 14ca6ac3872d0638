#include "RepaintBatch.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QWindow>
#include <QtMath>

#include <algorithm>
#include <cstring>
#include <utility>

namespace tintscope {

namespace {

// Keeps a window from acting on requests to paint and flush while it is installed, so that each
// repaint() only marks its widget.
class HoldUpdateRequests : public QObject {
 public:
  explicit HoldUpdateRequests(QWidget& window) : window_(window) { window_.installEventFilter(this); }
  ~HoldUpdateRequests() override { window_.removeEventFilter(this); }

 protected:
  bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::UpdateRequest; }

 private:
  QWidget& window_;
};

// Whether all of widget shows: no sibling stacked above it, or above one of its ancestors,
// overlaps it, and no ancestor's edge cuts it off. (QWidget::visibleRegion() tells as much
// with regions, at a few times the cost, for every widget of every tick.)
bool Uncovered(const QWidget& widget) {
  QRect area = widget.rect();
  for (const QWidget* w = &widget; !w->isWindow(); w = w->parentWidget()) {
    const QWidget* parent = w->parentWidget();
    area.translate(w->pos());  // into the parent's coordinates
    if (!parent->rect().contains(area)) return false;
    const QObjectList& siblings = parent->children();
    for (qsizetype i = siblings.indexOf(w) + 1; i < siblings.size(); ++i) {
      if (!siblings[i]->isWidgetType()) continue;
      const auto* sibling = static_cast<const QWidget*>(siblings[i]);
      if (!sibling->isWindow() && sibling->isVisible() && sibling->geometry().intersects(area)) return false;
    }
  }
  return true;
}

// The box around the pixels of area (in device pixels) in which image differs from shown; empty
// when none does. The two images are of one size and format. A row that differs is searched
// pixel by pixel only beyond the box's sides so far.
QRect ChangedBox(const QImage& shown, const QImage& image, const QRect& area) {
  const auto bytes = static_cast<std::size_t>(image.depth() / 8);
  const auto width = static_cast<std::size_t>(area.width());
  const auto offset = static_cast<std::ptrdiff_t>(area.x()) * static_cast<std::ptrdiff_t>(bytes);
  const auto same = [bytes](const uchar* was, const uchar* is, std::size_t from, std::size_t to) {
    return std::memcmp(was + from * bytes, is + from * bytes, (to - from) * bytes) == 0;
  };
  const auto samePixel = [bytes](const uchar* was, const uchar* is, std::size_t x) {
    if (bytes == 4) {
      quint32 a = 0, b = 0;
      std::memcpy(&a, was + x * 4, 4);
      std::memcpy(&b, is + x * 4, 4);
      return a == b;
    }
    return std::memcmp(was + x * bytes, is + x * bytes, bytes) == 0;
  };
  int top = -1, bottom = -1;
  std::size_t left = width, right = 0;  // the box's columns: [left, right)
  for (int y = area.top(); y <= area.bottom(); ++y) {
    const uchar* was = shown.constScanLine(y) + offset;
    const uchar* is = image.constScanLine(y) + offset;
    if (same(was, is, 0, width)) continue;
    if (top < 0) top = y;
    bottom = y;
    if (left > 0 && !same(was, is, 0, left)) {
      std::size_t x = 0;
      while (samePixel(was, is, x)) ++x;
      left = x;
    }
    if (right < width && !same(was, is, right, width)) {
      std::size_t x = width;
      while (samePixel(was, is, x - 1)) --x;
      right = x;
    }
  }
  if (top < 0) return {};
  return QRect(QPoint(area.x() + static_cast<int>(left), top), QPoint(area.x() + static_cast<int>(right) - 1, bottom));
}

// Copies rect (in device pixels) of from into to, images of one size and format.
void CopyPixels(const QImage& from, QImage& to, const QRect& rect) {
  const auto offset = static_cast<std::ptrdiff_t>(rect.x()) * (from.depth() / 8);
  const auto rowBytes = static_cast<std::size_t>(rect.width()) * static_cast<std::size_t>(from.depth() / 8);
  for (int y = rect.top(); y <= rect.bottom(); ++y) std::memcpy(to.scanLine(y) + offset, from.constScanLine(y) + offset, rowBytes);
}

}  // namespace

RepaintBatch* RepaintBatch::open_ = nullptr;
std::vector<RepaintBatch::ChangesOnly> RepaintBatch::changesOnly_;

void RepaintBatch::SendOnlyChanges(QWidget& window) {
  std::erase_if(changesOnly_, [](const ChangesOnly& c) { return !c.Window; });
  if (std::none_of(changesOnly_.begin(), changesOnly_.end(), [&](const ChangesOnly& c) { return c.Window == &window; }))
    changesOnly_.push_back(ChangesOnly{&window, QImage()});
}

RepaintBatch::RepaintBatch() : outer_(open_) {
  if (!outer_) open_ = this;
}

RepaintBatch::~RepaintBatch() {
  if (outer_) return;
  open_ = nullptr;
  std::vector<QWidget*> windows;
  for (const QPointer<QWidget>& widget : widgets_)
    if (widget && std::find(windows.begin(), windows.end(), widget->window()) == windows.end())
      windows.push_back(widget->window());
  for (QWidget* window : windows) {
    std::vector<QWidget*> widgets;
    for (const QPointer<QWidget>& widget : widgets_)
      if (widget && widget->window() == window) widgets.push_back(widget);
    Repaint(*window, PaintDirectly(*window, widgets));
  }
}

std::vector<QWidget*> RepaintBatch::PaintDirectly(QWidget& window, const std::vector<QWidget*>& widgets) {
  QWindow* handle = window.windowHandle();
  QBackingStore* store = window.backingStore();
  // Before its first paint, or while it is hidden or being resized, the window is left to Qt.
  if (!handle || !handle->isExposed() || !store || !store->paintDevice() || store->size() != window.size() ||
      !window.updatesEnabled())
    return widgets;
  std::vector<QWidget*> others;
  std::vector<std::pair<PaintsDirectly*, QPoint>> direct;  // each with its place in the window
  std::vector<const QWidget*> directWidgets;
  for (QWidget* widget : widgets) {
    auto* paints = dynamic_cast<PaintsDirectly*>(widget);
    // A widget partly covered or cut off (by a sibling, or its parent's edge) only Qt paints.
    if (paints && widget->isVisible() && widget->updatesEnabled() && Uncovered(*widget) &&
        paints->PaintsAsItselfOn(*store->paintDevice())) {
      direct.emplace_back(paints, widget->mapTo(&window, QPoint()));
      directWidgets.push_back(widget);
    } else {
      others.push_back(widget);
    }
  }
  if (direct.empty()) return others;
  QPaintDevice* device = store->paintDevice();
  const auto changesOnly = std::find_if(changesOnly_.begin(), changesOnly_.end(),
                                        [&](const ChangesOnly& c) { return c.Window == &window; });
  if (changesOnly != changesOnly_.end() && device->devType() == QInternal::Image &&
      static_cast<QImage*>(device)->depth() % 8 == 0) {
    PaintChanges(*store, *handle, *static_cast<QImage*>(device), direct, directWidgets, changesOnly->Scratch);
    return others;
  }
  QRegion region;
  for (std::size_t i = 0; i < direct.size(); ++i) region += QRect(direct[i].second, directWidgets[i]->size());
  store->beginPaint(region);
  {
    // The device as beginPaint leaves it: a backing store may hand out another buffer.
    QPainter painter(store->paintDevice());
    PaintAll(painter, direct);
  }
  store->endPaint();
  store->flush(region, handle);
  return others;
}

void RepaintBatch::PaintAll(QPainter& painter, const std::vector<std::pair<PaintsDirectly*, QPoint>>& direct) {
  for (const auto& [paints, offset] : direct) {
    // (Each paints with its own pen and font, and leaves no clip: no state to save.)
    painter.setTransform(QTransform::fromTranslate(offset.x(), offset.y()));
    paints->PaintOn(painter);
  }
}

void RepaintBatch::PaintChanges(QBackingStore& store, QWindow& handle, QImage& shown,
                                const std::vector<std::pair<PaintsDirectly*, QPoint>>& direct,
                                const std::vector<const QWidget*>& widgets, QImage& scratch) {
  // The widgets are painted aside, over what the window shows of them, and only the pixels that
  // changed are handed to the backing store: what it is given to paint, it sends to the X server
  // whole at its next flush (all of it within the flush's bounding box), and most of a field
  // repainted for a new text is as it was.
  const qreal ratio = shown.devicePixelRatio();
  if (scratch.size() != shown.size() || scratch.format() != shown.format()) scratch = QImage(shown.size(), shown.format());
  scratch.setDevicePixelRatio(ratio);
  // A device pixel more each side where the window's pixels do not fall on whole ones.
  const int margin = ratio == qFloor(ratio) ? 0 : 1;
  std::vector<QRect> areas;  // each widget's, in device pixels
  for (std::size_t i = 0; i < direct.size(); ++i) {
    areas.push_back(QRect(direct[i].second * ratio, widgets[i]->size() * ratio)
                        .adjusted(-margin, -margin, margin, margin)
                        .intersected(shown.rect()));
    // What lies under a widget that paints every pixel of itself does not show through.
    if (margin || !widgets[i]->testAttribute(Qt::WA_OpaquePaintEvent)) CopyPixels(shown, scratch, areas.back());
  }
  {
    QPainter painter(&scratch);
    PaintAll(painter, direct);
  }
  std::vector<QRect> boxes;  // what is copied to the store, in device pixels
  QRegion changed;
  for (const QRect& area : areas) {
    const QRect box = ChangedBox(shown, scratch, area);
    if (box.isEmpty()) continue;
    // Back in the window's pixels, outward; all of that is given the new pixels.
    const QPoint first(qFloor(box.left() / ratio), qFloor(box.top() / ratio));
    const QPoint end(qCeil((box.right() + 1) / ratio), qCeil((box.bottom() + 1) / ratio));
    changed += QRect(first, end - QPoint(1, 1));
    boxes.push_back(QRect(QPoint(qFloor(first.x() * ratio), qFloor(first.y() * ratio)),
                          QPoint(qCeil(end.x() * ratio) - 1, qCeil(end.y() * ratio) - 1))
                        .intersected(area));
  }
  if (changed.isEmpty()) return;
  store.beginPaint(changed);
  QPaintDevice* device = store.paintDevice();
  if (device == &shown) {
    for (const QRect& box : boxes) CopyPixels(scratch, shown, box);
  } else {
    // Another buffer: painted as it would be without the comparison, and sent whole.
    QPainter painter(device);
    PaintAll(painter, direct);
    changed = QRegion();
    for (std::size_t i = 0; i < direct.size(); ++i) changed += QRect(direct[i].second, widgets[i]->size());
  }
  store.endPaint();
  store.flush(changed, &handle);
}

void RepaintBatch::Repaint(QWidget& window, const std::vector<QWidget*>& widgets) {
  if (widgets.empty()) return;
  // The first widget is marked with repaint(), which would paint it and send the window to the
  // screen at once, but held; the others then join it with update(), which posts nothing while
  // the window has a widget marked.
  {
    const HoldUpdateRequests hold(window);
    widgets.front()->repaint();
  }
  for (auto widget = widgets.begin() + 1; widget != widgets.end(); ++widget) (*widget)->update();
  QEvent request(QEvent::UpdateRequest);
  QCoreApplication::sendEvent(&window, &request);
}

void RepaintBatch::Update(QWidget& widget) {
  if (!open_) {
    widget.update();
  } else if (std::find(open_->widgets_.begin(), open_->widgets_.end(), &widget) == open_->widgets_.end()) {
    open_->widgets_.emplace_back(&widget);
  }
}

}  // namespace tintscope
