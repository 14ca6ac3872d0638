// The monitors' profiles on a real headless GNOME session with two monitors (started by
// gnome-headless-session): the monitors as mutter lays them out, each one's profile as colord
// would hold it. colord lives on the system bus, which the session here has not, and registers
// mutter's devices only through polkit: it is stood in for by FakeColord, answering what colord
// answers as colord documents it, so these cases check the reading of colord's answers, not
// colord itself.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ColordDisplayProfiles.h"
#include "EventPump.h"
#include "FakeColord.h"
#include "IccProfile.h"
#include "TestProfiles.h"

namespace tintscope {
namespace {

using test::FakeColord;

// The session's monitors: GNOME_SESSION_MONITORS="1280x720 640x480", side by side.
TEST(ColordProfilesTest, MonitorsAsMutterLaysThemOut) {
  const QDBusMessage state = QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
      "org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig", "org.gnome.Mutter.DisplayConfig", "GetCurrentState"));
  ASSERT_EQ(state.type(), QDBusMessage::ReplyMessage) << state.errorMessage().toStdString();
  const std::vector<LogicalMonitor> monitors = LogicalMonitors(state.arguments());
  ASSERT_EQ(monitors.size(), 2u);
  EXPECT_EQ(monitors[0].Connector, "Meta-0");
  EXPECT_EQ(monitors[0].Area, (MonitorArea{0, 0, 1280, 720}));
  EXPECT_EQ(monitors[1].Connector, "Meta-1");
  EXPECT_EQ(monitors[1].Area, (MonitorArea{1280, 0, 640, 480}));
  EXPECT_EQ(monitors[1].Product, "MetaVirtualMonitor");
  EXPECT_TRUE(LogicalMonitors({}).empty());
}

TEST(ColordProfilesTest, WithoutColordEveryMonitorIsSrgb) {
  FakeColord nobody({});
  ColordDisplayProfiles profiles(QDBusConnection::sessionBus(), nobody.ClientBus());
  const auto right = profiles.ProfileAt({1300, 10});
  EXPECT_EQ(right->Monitor, "Meta-1");
  EXPECT_EQ(right->Source, "");
  EXPECT_TRUE(right->Conversion->IsIdentity());
  EXPECT_EQ(profiles.ProfileAt({5000, 5000})->Monitor, "Meta-0");  // off every monitor: the primary's
}

// Each monitor's device found by its connector or, without one in its metadata, by its vendor,
// model and serial; a profile colord changes is read at the next look after its notice; one
// that cannot be used is said once and taken as sRGB.
TEST(ColordProfilesTest, EachMonitorHasItsDevicesProfile) {
  const std::string p3 = test::WriteProfileFile(test::DisplayP3Profile(), "p3.icc");
  const std::string prophoto = test::WriteProfileFile(test::ProPhotoProfile(), "prophoto.icc");
  const std::string broken = test::WriteProfileFile({'n', 'o', 'p', 'e'}, "broken.icc");
  FakeColord colord({{"Meta-0", "MetaVendor", "MetaVirtualMonitor", "0x00", p3},
                     {"", "MetaVendor", "MetaVirtualMonitor", "0x01", prophoto},
                     {"HDMI-9", "Else", "Other", "9", p3}});
  std::vector<std::string> said;
  ColordDisplayProfiles profiles(QDBusConnection::sessionBus(), colord.ClientBus(),
                                 [&](const DisplayProfile& profile) { said.push_back(profile.Monitor + ": " + profile.Problem); });
  const auto left = profiles.ProfileAt({10, 10});
  EXPECT_EQ(left->Monitor, "Meta-0");
  EXPECT_EQ(left->Source, "colord: " + p3);
  EXPECT_EQ(left->Description, "Display P3 (test)");
  EXPECT_FALSE(left->Conversion->IsIdentity());
  const auto right = profiles.ProfileAt({1300, 10});
  EXPECT_EQ(right->Source, "colord: " + prophoto);
  EXPECT_EQ(right->Description, "ProPhoto gamma 1.8 (test)");
  EXPECT_EQ(right->Conversion->ToSrgb({0, 0, 85}), ReadIccProfile(test::ProPhotoProfile()).Conversion->ToSrgb({0, 0, 85}));

  const std::uint64_t before = profiles.Generation();
  colord.SetProfile(1, broken);
  ASSERT_TRUE(test::WaitFor([&] { return profiles.Generation() != before || (profiles.ProfileAt({0, 0}), false); }, 5000));
  const auto mended = profiles.ProfileAt({1300, 10});
  EXPECT_EQ(mended->Source, "colord: " + broken);
  EXPECT_TRUE(mended->Conversion->IsIdentity());
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0].rfind("Meta-1: not an ICC profile", 0), 0u) << said[0];
  EXPECT_EQ(profiles.ProfileAt({10, 10})->Description, "Display P3 (test)");
}

}  // namespace
}  // namespace tintscope

// colord and mutter speak through Qt's event loop: the cases run inside an application object.
int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  QCoreApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
