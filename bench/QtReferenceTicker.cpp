// A bare Qt event loop ticking as the program ticks (a QCoreApplication, a precise 10 ms
// timer) and making at each tick the floor's two reads, the pointer and then the pixel under
// it, on its own xcb connection. program_bench runs it in turns with the floor while the
// pointer is still, so that the still figures show what Qt's event loop alone adds around the
// reads, and how the program compares with that.

#include <QCoreApplication>
#include <QObject>
#include <QTimerEvent>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

class Ticker : public QObject {
 public:
  explicit Ticker(xcb_connection_t* connection)
      : connection_(connection), root_(xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root) {
    startTimer(10, Qt::PreciseTimer);
  }

 protected:
  void timerEvent(QTimerEvent*) override {
    auto* pointer = xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, root_), nullptr);
    if (!pointer) return;
    std::free(xcb_get_image_reply(connection_,
                                  xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, pointer->root_x,
                                                pointer->root_y, 1, 1, ~0u),
                                  nullptr));
    std::free(pointer);
  }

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
