#include "RepaintBatch.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>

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
    std::vector<QWidget*> marked;
    for (const QPointer<QWidget>& widget : widgets_)
      if (widget && widget->window() == window) marked.push_back(widget);
    // The first widget is marked with repaint(), which would paint it and send the window to
    // the screen at once, but held; the others then join it with update(), which posts nothing
    // while the window has a widget marked.
    {
      const HoldUpdateRequests hold(*window);
      marked.front()->repaint();
    }
    for (auto widget = marked.begin() + 1; widget != marked.end(); ++widget) (*widget)->update();
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(window, &request);
  }
}

void RepaintBatch::Update(QWidget& widget) {
  if (!open_) {
    widget.update();
  } else if (std::find(open_->widgets_.begin(), open_->widgets_.end(), &widget) == open_->widgets_.end()) {
    open_->widgets_.emplace_back(&widget);
  }
}

}  // namespace tintscope
