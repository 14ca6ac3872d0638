// The window's tests run in one Qt application on a private X server, started here.

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "UiFixture.h"

namespace tintscope::test {

namespace {
XvfbServer* server = nullptr;
XScreen* screen = nullptr;
}  // namespace

XvfbServer& Server() { return *server; }
XScreen& Screen() { return *screen; }

}  // namespace tintscope::test

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Listing the tests needs no display.
  if (testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();

  tintscope::test::XvfbServer server(1024, 768, 24);
  tintscope::test::XScreen screen(server.DisplayName());
  tintscope::test::server = &server;
  tintscope::test::screen = &screen;
  setenv("DISPLAY", server.DisplayName().c_str(), 1);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  QApplication application(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);  // each test closes its own windows
  return RUN_ALL_TESTS();
}
