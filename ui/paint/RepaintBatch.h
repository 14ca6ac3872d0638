#pragma once
// The repaints a tick asks for, done together when it ends and at once, rather than posted to
// the event loop: a posted repaint wakes the loop (a write to its wake-up descriptor, a poll
// that returns at once, a read, and one more pass through the loop) although the program is
// awake already, and that at every tick that changes what a window shows. Widgets that can
// paint themselves onto a painter handed to them (the fields, the swatch) are painted straight
// into the window's backing store with one painter and sent to the screen once, without Qt's
// pass over the window's widgets and a painter and paint event for each.
//
// Such a widget is painted whole. Repainting only what changed in a field (from the first
// glyph that differs) was measured and not kept. Under a clip it cost more: Qt's raster engine
// builds a span list as tall as the window for every clip set. Without one, the glyphs kept
// must end a column before the repainted ones begin, and Qt tells only a glyph's outline box,
// not the columns its antialiasing touches: with a pixel's margin either side no digit of
// this font left such a column, and without it (a guess at the pixels) the fields' paint
// took 8% fewer instructions and finding what changed took most of that back. Drawing a glyph
// costs about 2,000 instructions; most of a repaint is Qt's work around the glyphs and the
// flush.

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <utility>
#include <vector>

class QBackingStore;
class QPaintDevice;
class QPainter;
class QWindow;

namespace tintscope {

// A widget that can paint what it shows onto a painter handed to it, as its paintEvent would.
class PaintsDirectly {
 public:
  virtual ~PaintsDirectly() = default;
  // Whether, as it is now, it paints onto a painter opened on device exactly what its
  // paintEvent paints.
  virtual bool PaintsAsItselfOn(const QPaintDevice& device) = 0;
  // Paints the whole widget with the painter's origin at its top-left corner, setting what it
  // paints with (a painter handed on from another widget may hold its pen and font) and
  // leaving the painter unclipped.
  virtual void PaintOn(QPainter& painter) = 0;
};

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

  // From now on, what is painted straight into window goes to the screen only where its pixels
  // changed (the box around them, widget by widget), rather than each widget whole: for a
  // window of wide fields whose texts change in part, and whose every repaint is sent to the
  // X server in the request.
  static void SendOnlyChanges(QWidget& window);

 private:
  // Paints those of widgets (all of window) that can paint directly, when the window is on the
  // screen with a backing store of its size and nothing covers them; returns the others.
  static std::vector<QWidget*> PaintDirectly(QWidget& window, const std::vector<QWidget*>& widgets);
  static void PaintAll(QPainter& painter, const std::vector<std::pair<PaintsDirectly*, QPoint>>& direct);
  // Paints direct (widgets, each at its place) aside in scratch, over what shown (the backing
  // store's image) holds, and hands the store only the pixels that differ.
  static void PaintChanges(QBackingStore& store, QWindow& handle, QImage& shown,
                           const std::vector<std::pair<PaintsDirectly*, QPoint>>& direct,
                           const std::vector<const QWidget*>& widgets, QImage& scratch);
  // Has Qt repaint widgets (all of window) in one pass.
  static void Repaint(QWidget& window, const std::vector<QWidget*>& widgets);

  std::vector<QPointer<QWidget>> widgets_;
  RepaintBatch* outer_;
  static RepaintBatch* open_;
  struct ChangesOnly {
    QPointer<QWidget> Window;  // one SendOnlyChanges named
    QImage Scratch;            // where its widgets are painted before they are compared
  };
  static std::vector<ChangesOnly> changesOnly_;
};

}  // namespace tintscope
