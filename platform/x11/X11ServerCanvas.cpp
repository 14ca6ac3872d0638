// Kept pictures are pixmaps of the root window's depth; a canvas draws into a pixmap of its
// window's size with CopyArea and PutImage and copies it to the window on Show, all on Qt's
// connection (which Qt flushes as each pass of its event loop ends). The graphics contexts ask
// for no GraphicsExpose or NoExpose events: each copy would otherwise send one back.

#include <xcb/xcb.h>

#include "QtXcbConnection.h"
#include "ServerCanvas.h"
#include "XcbPixels.h"
#include "XcbPtr.h"

namespace tintscope {

namespace {

struct Root {
  xcb_connection_t* Connection = nullptr;
  xcb_window_t Window = 0;
  std::uint8_t Depth = 0;
  xcb_gcontext_t Gc = 0;  // for pictures of the root's depth
};

xcb_gcontext_t QuietGc(xcb_connection_t* connection, xcb_drawable_t drawable) {
  const xcb_gcontext_t gc = xcb_generate_id(connection);
  const std::uint32_t noExposures = 0;
  xcb_create_gc(connection, gc, drawable, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
  return gc;
}

// Qt's connection and its first screen's root, once; no connection where the program's windows
// are not shown through X11 or the server does not take the program's pixels as written.
const Root& TheRoot() {
  static const Root root = [] {
    Root r;
    xcb_connection_t* connection = QtXcbConnection();
    if (!connection) return r;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen || !TakesPixelsAsWritten(connection, screen->root_depth)) return r;
    r.Connection = connection;
    r.Window = screen->root;
    r.Depth = screen->root_depth;
    r.Gc = QuietGc(connection, screen->root);
    return r;
  }();
  return root;
}

class X11ServerCanvas : public ServerCanvas {
 public:
  X11ServerCanvas(const Root& root, xcb_window_t window, int width, int height) : root_(root), window_(window) {
    frame_ = xcb_generate_id(root_.Connection);
    xcb_create_pixmap(root_.Connection, root_.Depth, frame_, window_, static_cast<std::uint16_t>(width),
                      static_cast<std::uint16_t>(height));
    gc_ = QuietGc(root_.Connection, window_);
  }
  ~X11ServerCanvas() override {
    xcb_free_gc(root_.Connection, gc_);
    xcb_free_pixmap(root_.Connection, frame_);
  }

  void Draw(KeptPicture picture, int fromX, int fromY, int x, int y, int width, int height) override {
    if (!picture || width <= 0 || height <= 0) return;
    xcb_copy_area(root_.Connection, picture, frame_, root_.Gc, static_cast<std::int16_t>(fromX),
                  static_cast<std::int16_t>(fromY), static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                  static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height));
  }

  void Put(const std::uint32_t* pixels, int stride, int x, int y, int width, int height) override {
    PutPixels(root_.Connection, frame_, root_.Gc, root_.Depth, pixels, stride, x, y, width, height);
  }

  void Show(int x, int y, int width, int height) override {
    if (width <= 0 || height <= 0) return;
    xcb_copy_area(root_.Connection, frame_, window_, gc_, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                  static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), static_cast<std::uint16_t>(width),
                  static_cast<std::uint16_t>(height));
  }

 private:
  const Root& root_;
  xcb_window_t window_;
  xcb_pixmap_t frame_ = 0;
  xcb_gcontext_t gc_ = 0;  // for the window
};

}  // namespace

KeptPicture KeepPicture(const std::uint32_t* pixels, int stride, int width, int height) {
  const Root& root = TheRoot();
  if (!root.Connection || width <= 0 || height <= 0) return 0;
  const xcb_pixmap_t picture = xcb_generate_id(root.Connection);
  xcb_create_pixmap(root.Connection, root.Depth, picture, root.Window, static_cast<std::uint16_t>(width),
                    static_cast<std::uint16_t>(height));
  PutPixels(root.Connection, picture, root.Gc, root.Depth, pixels, stride, 0, 0, width, height);
  return picture;
}

void ForgetPicture(KeptPicture picture) {
  if (picture && TheRoot().Connection) xcb_free_pixmap(TheRoot().Connection, picture);
}

bool ServerCanvasesOffered() { return TheRoot().Connection != nullptr; }

std::unique_ptr<ServerCanvas> CreateServerCanvas(std::uintptr_t window, int width, int height) {
  const Root& root = TheRoot();
  if (!root.Connection || !window || width <= 0 || height <= 0) return nullptr;
  const auto id = static_cast<xcb_window_t>(window);
  const XcbPtr<xcb_get_geometry_reply_t> geometry(
      xcb_get_geometry_reply(root.Connection, xcb_get_geometry(root.Connection, id), nullptr));
  if (!geometry || geometry->depth != root.Depth) return nullptr;
  return std::make_unique<X11ServerCanvas>(root, id, width, height);
}

}  // namespace tintscope
