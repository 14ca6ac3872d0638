#include "ScreenSourceChoice.h"

#include <gtest/gtest.h>

namespace tintscope {
namespace {

TEST(ScreenSourceChoiceTest, FollowsTheOverrideThenTheSessionType) {
  using C = ScreenSourceChoice;
  struct Case {
    const char* forced;
    const char* waylandDisplay;
    const char* sessionType;
    C expected;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, C::X11},                   // nothing known: plain X
      {nullptr, nullptr, "x11", C::X11},
      {nullptr, "", "x11", C::X11},                          // set but empty is not a display
      {nullptr, "wayland-0", nullptr, C::PortalOrX11},
      {nullptr, nullptr, "wayland", C::PortalOrX11},         // e.g. started from a login shell
      {nullptr, "wayland-0", "wayland", C::PortalOrX11},
      {"x11", "wayland-0", "wayland", C::X11},
      {"portal", nullptr, "x11", C::Portal},
      {"portal", "wayland-0", nullptr, C::Portal},
      {"Portal", "wayland-0", nullptr, C::PortalOrX11},     // unknown values are ignored
      {"", nullptr, nullptr, C::X11},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChooseScreenSource(c.forced, c.waylandDisplay, c.sessionType), c.expected)
        << (c.forced ? c.forced : "-") << " " << (c.waylandDisplay ? c.waylandDisplay : "-") << " "
        << (c.sessionType ? c.sessionType : "-");
}

}  // namespace
}  // namespace tintscope
