#include "RepaintBatch.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QWindow>

#include <algorithm>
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

}  // namespace

RepaintBatch* RepaintBatch::open_ = nullptr;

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
  QRegion region;
  for (QWidget* widget : widgets) {
    auto* paints = dynamic_cast<PaintsDirectly*>(widget);
    // A widget partly covered or cut off (by a sibling, or its parent's edge) only Qt paints.
    if (paints && widget->isVisible() && widget->updatesEnabled() && Uncovered(*widget) &&
        paints->PaintsAsItselfOn(*store->paintDevice())) {
      direct.emplace_back(paints, widget->mapTo(&window, QPoint()));
      region += QRect(direct.back().second, widget->size());
    } else {
      others.push_back(widget);
    }
  }
  if (direct.empty()) return others;
  store->beginPaint(region);
  {
    // The device as beginPaint leaves it: a backing store may hand out another buffer.
    QPainter painter(store->paintDevice());
    for (const auto& [paints, offset] : direct) {
      // (Each paints with its own pen and font, and leaves no clip: no state to save.)
      painter.setTransform(QTransform::fromTranslate(offset.x(), offset.y()));
      paints->PaintOn(painter);
    }
  }
  store->endPaint();
  store->flush(region, handle);
  return others;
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
