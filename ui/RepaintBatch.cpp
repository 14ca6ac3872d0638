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
  std::vector<std::pair<QWidget*, PaintsDirectly*>> direct;
  QRegion region;
  for (QWidget* widget : widgets) {
    auto* paints = dynamic_cast<PaintsDirectly*>(widget);
    // A widget partly covered or cut off (by a sibling, or its parent's edge) only Qt paints.
    if (paints && widget->isVisible() && widget->updatesEnabled() && widget->visibleRegion() == QRegion(widget->rect()) &&
        paints->PaintsAsItselfOn(*store->paintDevice())) {
      direct.emplace_back(widget, paints);
      region += QRect(widget->mapTo(&window, QPoint()), widget->size());
    } else {
      others.push_back(widget);
    }
  }
  if (direct.empty()) return others;
  store->beginPaint(region);
  {
    QPainter painter(store->paintDevice());
    for (const auto& [widget, paints] : direct) {
      painter.save();
      painter.translate(widget->mapTo(&window, QPoint()));
      paints->PaintOn(painter);
      painter.restore();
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
