// A full-screen window that paints what it is told, for reading known colours off a Wayland
// screen. Each line on stdin is a scene: a background colour, then rectangles, e.g.
//   ff0000 0,0,1,1=00ff00 640,0,640,720=0000ff
// (colours as RRGGBB), in the screen's own pixels, which on a scaled monitor are finer than the
// desktop's. It prints "ready" once the first scene is on screen.
// The scene "animate" instead changes the whole window's colour every 15 ms, so that the
// compositor sends frames all the time.

#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

namespace {

struct Rect {
  QRect area;
  QColor color;
};

class PaintWindow : public QRasterWindow {
 public:
  PaintWindow() {
    QObject::connect(&animation_, &QTimer::timeout, [this] {
      background_ = QColor::fromHsv(static_cast<int>(step_++ % 360), 200, 200);
      update();
    });
  }

  void SetScene(const QString& line) {
    const QStringList items = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (items.isEmpty()) return;
    if (items.front() == QLatin1String("animate")) {
      rects_.clear();
      animation_.start(15);
      return;
    }
    animation_.stop();
    background_ = QColor(QLatin1Char('#') + items.front());
    rects_.clear();
    for (qsizetype i = 1; i < items.size(); ++i) {
      const QStringList parts = items[i].split(QLatin1Char('='));
      const QStringList numbers = parts.value(0).split(QLatin1Char(','));
      if (parts.size() != 2 || numbers.size() != 4) continue;
      rects_.push_back({QRect(numbers[0].toInt(), numbers[1].toInt(), numbers[2].toInt(), numbers[3].toInt()),
                        QColor(QLatin1Char('#') + parts[1])});
    }
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const qreal scale = devicePixelRatio();
    painter.scale(1 / scale, 1 / scale);
    painter.fillRect(QRect(QPoint(0, 0), size() * scale), background_);
    for (const Rect& r : rects_) painter.fillRect(r.area, r.color);
    if (!announced_ && isExposed()) {
      announced_ = true;
      std::printf("ready %dx%d\n", width(), height());
      std::fflush(stdout);
    }
  }

 private:
  QColor background_ = Qt::black;
  std::vector<Rect> rects_;
  bool announced_ = false;
  QTimer animation_;
  unsigned step_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  PaintWindow window;
  if (argc > 1) window.SetScene(QString::fromLocal8Bit(argv[1]));
  window.showFullScreen();

  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QString pending;
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    char buffer[4096];
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) {
      QGuiApplication::quit();  // the test closed our input: it is done with us
      return;
    }
    pending += QString::fromLocal8Bit(buffer, static_cast<int>(n));
    for (qsizetype end; (end = pending.indexOf(QLatin1Char('\n'))) >= 0;) {
      window.SetScene(pending.left(end));
      pending.remove(0, end + 1);
    }
  });
  return app.exec();
}
