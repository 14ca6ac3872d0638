#include "RepaintBatch.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QWindow>

#include <algorithm>

#include "PaintAside.h"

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

// A window's areas painted aside, kept with the window from paint to paint and ended with it,
// its painter closed while Qt's fonts are still there.
class WindowAside : public QObject {
 public:
  explicit WindowAside(QWidget& window) : QObject(&window) {}
  static PaintAside& Of(QWidget& window) {
    static QPointer<WindowAside> last;  // most often the same window's, tick after tick
    if (last && last->parent() == &window) return last->aside_;
    last = nullptr;
    for (QObject* child : window.children())
      if (auto* kept = dynamic_cast<WindowAside*>(child)) last = kept;
    if (!last) last = new WindowAside(window);
    return last->aside_;
  }

 private:
  PaintAside aside_;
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
  std::vector<PaintsDirectly*> direct;
  std::vector<QRect> areas;  // theirs, in the window
  for (QWidget* widget : widgets) {
    auto* paints = dynamic_cast<PaintsDirectly*>(widget);
    // A widget partly covered or cut off (by a sibling, or its parent's edge) only Qt paints.
    if (paints && widget->isVisible() && widget->updatesEnabled() && Uncovered(*widget) &&
        paints->PaintsAsItselfOn(*store->paintDevice())) {
      direct.push_back(paints);
      areas.emplace_back(widget->mapTo(&window, QPoint()), widget->size());
    } else {
      others.push_back(widget);
    }
  }
  if (direct.empty()) return others;
  // Onto painter, and where painted aside, straight into the copy's pixels for the widgets that
  // can; the others' areas are copied aside first.
  const auto paint = [&](QPainter& painter, QPoint offset, PaintAside* aside, const QImage* image) {
    for (std::size_t i = 0; i < direct.size(); ++i) {
      // (Each paints with its own pen and font, and leaves no clip: no state to save.)
      const QPoint at = areas[i].topLeft() + offset;
      if (aside) {
        QImage& pixels = aside->Pixels();
        if (direct[i]->PaintInto(pixels, at * static_cast<int>(pixels.devicePixelRatio()))) continue;
        aside->Take(*image, i);
      }
      painter.setTransform(QTransform::fromTranslate(at.x(), at.y()));
      direct[i]->PaintOn(painter);
    }
  };

  // Painted aside where the window's image allows it: then only what changed is put back and
  // sent, and nothing when nothing changed.
  const QPaintDevice* current = store->paintDevice();
  const auto* image = current->devType() == QInternal::Image ? static_cast<const QImage*>(current) : nullptr;
  PaintAside* aside = image && PaintAside::Handles(*image) ? &WindowAside::Of(window) : nullptr;
  QRegion region;
  if (aside) {
    QPainter& painter = aside->Prepare(*image, areas);  // (before Offset(), which it sets)
    paint(painter, aside->Offset(), aside, image);
    region = aside->Changed(*image);
    if (region.isEmpty()) return others;
  } else {
    for (const QRect& area : areas) region += area;
  }
  store->beginPaint(region);
  // The device as beginPaint leaves it: a backing store may hand out another buffer, with the
  // window's pixels copied in.
  QPaintDevice* device = store->paintDevice();
  if (aside && device->devType() == QInternal::Image) {
    aside->PutBack(*static_cast<QImage*>(device), region);
  } else {
    QPainter painter(device);
    paint(painter, QPoint(), nullptr, nullptr);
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
