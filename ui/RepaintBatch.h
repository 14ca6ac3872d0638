#pragma once
// The repaints a tick asks for, done together when it ends and at once, rather than posted to
// the event loop: a posted repaint wakes the loop (a write to its wake-up descriptor, a poll
// that returns at once, a read, and one more pass through the loop) although the program is
// awake already, and that at every tick that changes what a window shows.

#include <QPointer>
#include <QWidget>

#include <vector>

namespace tintscope {

class RepaintBatch {
 public:
  RepaintBatch();
  // Repaints what was asked while the batch was open, window by window, each sent to the screen
  // once. A batch opened inside another leaves its repaints to the outer one.
  ~RepaintBatch();
  RepaintBatch(const RepaintBatch&) = delete;
  RepaintBatch& operator=(const RepaintBatch&) = delete;

  // Asks for widget to be repainted: when the open batch ends, or, with none open, as
  // QWidget::update() does.
  static void Update(QWidget& widget);

 private:
  std::vector<QPointer<QWidget>> widgets_;
  RepaintBatch* outer_;
  static RepaintBatch* open_;
};

}  // namespace tintscope
