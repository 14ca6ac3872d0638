// A bare Qt event loop ticking as the program ticks (a QCoreApplication, a precise 10 ms
// timer) and making at each tick the floor's two reads, the pointer and then the pixel under
// it, on its own xcb connection. program_bench runs it in turns with the floor while the
// pointer is still, so that the still figures show what Qt's event loop alone adds around the
// reads, and how the program compares with that.

#include <QCoreApplication>
#include <QObject>
#include <QTimerEvent>

#include <xcb/xcb.h>

#include "FloorReads.h"

namespace {

class Ticker : public QObject {
 public:
  explicit Ticker(xcb_connection_t* connection)
      : connection_(connection), root_(xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root) {
    startTimer(10, Qt::PreciseTimer);
  }

 protected:
  void timerEvent(QTimerEvent*) override { tintscope::bench::ReadPointerAndPixel(connection_, root_); }

 private:
  xcb_connection_t* connection_;
  xcb_window_t root_;
};

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication application(argc, argv);
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection)) return 1;
  Ticker ticker(connection);
  const int status = QCoreApplication::exec();
  xcb_disconnect(connection);
  return status;
}
