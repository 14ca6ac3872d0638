#pragma once
// The base of the end-to-end suites: one Xvfb for the whole suite, which the program is given as
// its display (its window too, even from a Wayland session), and for each case a fresh look at
// its screen, filled with the background colour.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "XObserver.h"
#include "XScreen.h"
#include "XvfbServer.h"

namespace tintscope::test {

class ScreenSuite : public testing::Test {
 protected:
  static constexpr Rgb Background{96, 96, 96};

  static void SetUpTestSuite() {
    server_ = std::make_unique<XvfbServer>(1024, 768, 24);
    setenv("DISPLAY", server_->DisplayName().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
  }
  static void TearDownTestSuite() { server_.reset(); }

  void SetUp() override {
    screen_ = std::make_unique<XScreen>(server_->DisplayName());
    observer_ = std::make_unique<XObserver>(server_->DisplayName());
    screen_->Fill(0, 0, screen_->Width(), screen_->Height(), Background.red, Background.green, Background.blue);
  }

  static inline std::unique_ptr<XvfbServer> server_;
  std::unique_ptr<XScreen> screen_;
  std::unique_ptr<XObserver> observer_;
};

}  // namespace tintscope::test
