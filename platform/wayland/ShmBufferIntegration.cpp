// The program's windows on Wayland, drawn in shared memory as they always are, without loading
// the graphics driver. Qt 6.4 offers its title bar only where a client buffer integration says
// it can take one, and its one integration is EGL's: loading it to ask maps Mesa (about 50 MiB)
// into a program that never draws with OpenGL. This integration answers yes and offers no
// OpenGL, so Qt's windows stay native shared-memory windows with their title bars.
//
// Loaded by Qt as a plugin, only on Wayland, once the entry has named it (PrepareWindowDisplay,
// WaylandPlugins.h).

#include <QtWaylandClient/private/qwaylandclientbufferintegration_p.h>
#include <QtWaylandClient/private/qwaylandclientbufferintegrationplugin_p.h>

namespace tintscope {

namespace {

class ShmBufferIntegration final : public QtWaylandClient::QWaylandClientBufferIntegration {
 public:
  void initialize(QtWaylandClient::QWaylandDisplay*) override {}
  bool supportsWindowDecoration() const override { return true; }
  // Nothing is drawn with OpenGL: a window that asked for it is not created (Qt says so) and a
  // context cannot be made, rather than a driver being loaded.
  QtWaylandClient::QWaylandWindow* createEglWindow(QWindow*) override { return nullptr; }
  QPlatformOpenGLContext* createPlatformOpenGLContext(const QSurfaceFormat&, QPlatformOpenGLContext*) const override {
    return nullptr;
  }
};

}  // namespace

class ShmBufferIntegrationPlugin final : public QtWaylandClient::QWaylandClientBufferIntegrationPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QWaylandClientBufferIntegrationFactoryInterface_iid FILE "ShmBufferIntegration.json")

 public:
  QtWaylandClient::QWaylandClientBufferIntegration* create(const QString&, const QStringList&) override {
    return new ShmBufferIntegration;
  }
};

}  // namespace tintscope

#include "ShmBufferIntegration.moc"
