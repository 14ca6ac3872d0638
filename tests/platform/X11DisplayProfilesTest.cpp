// The monitors' profiles on a real X server: profiles set as colord and dispwin set them (the
// root window's _ICC_PROFILE and _ICC_PROFILE_n, a RandR output's _ICC_PROFILE), colours
// painted in the display's numbers, and what the pointer's pixel reads as sRGB, against
// transicc. Xvfb has one RandR output; two monitors are made on it with RandR 1.5's
// --setmonitor, which are what Xinerama lists.

#include "X11DisplayProfiles.h"

#include <gtest/gtest.h>

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "IccProfile.h"
#include "ReadScreenPixel.h"
#include "RunCommand.h"
#include "SrgbScreenSource.h"
#include "TestProfiles.h"
#include "X11ScreenSource.h"
#include "XScreen.h"
#include "XvfbServer.h"

namespace tintscope {
namespace {

using test::Bytes;

// The test's connection, which also sets the profiles.
class ProfileScreen : public test::XScreen {
 public:
  explicit ProfileScreen(const std::string& displayName) : XScreen(displayName), displayName_(displayName) {}

  std::uint32_t Atom(const std::string& name) {
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(Connection(), xcb_intern_atom(Connection(), 0, static_cast<std::uint16_t>(name.size()), name.c_str()),
                              nullptr),
        &std::free);
    return reply ? reply->atom : 0;
  }
  void SetRootProfile(const std::string& property, const Bytes& icc, std::uint8_t format = 8) {
    ASSERT_TRUE(test::SetRootProfile(displayName_, property, icc, format));
  }
  void DeleteRootProfile(const std::string& property) { SetRootProfile(property, {}); }
  // As colord sets it on the output it manages.
  void SetOutputProfile(const Bytes& icc) {
    std::unique_ptr<xcb_randr_get_screen_resources_current_reply_t, decltype(&std::free)> resources(
        xcb_randr_get_screen_resources_current_reply(Connection(), xcb_randr_get_screen_resources_current(Connection(), Root()),
                                                     nullptr),
        &std::free);
    ASSERT_TRUE(resources);
    ASSERT_GT(xcb_randr_get_screen_resources_current_outputs_length(resources.get()), 0);
    const xcb_randr_output_t output = xcb_randr_get_screen_resources_current_outputs(resources.get())[0];
    xcb_randr_change_output_property(Connection(), output, Atom("_ICC_PROFILE"), XCB_ATOM_CARDINAL, 8, XCB_PROP_MODE_REPLACE,
                                     static_cast<std::uint32_t>(icc.size()), icc.data());
    Sync();
  }

 private:
  std::string displayName_;
};

struct Painted {
  int X, Y;
  std::uint8_t R, G, B;  // in the display's numbers
};

// Values across the cube, a few outside what sRGB shows on a wide-gamut display.
const std::vector<Painted> Spots = {
    {10, 10, 255, 0, 0},      {30, 10, 0, 255, 0},     {50, 10, 0, 0, 255},   {70, 10, 255, 255, 255},
    {90, 10, 0, 0, 0},        {110, 10, 128, 128, 128}, {130, 10, 200, 120, 40}, {150, 10, 17, 230, 180},
    {170, 10, 90, 30, 160},   {190, 10, 250, 240, 10},  {210, 10, 1, 2, 3},      {230, 10, 64, 200, 100},
};

class X11DisplayProfilesTest : public testing::Test {
 protected:
  void SetUp() override {
    server_ = std::make_unique<test::XvfbServer>(1280, 480);
    screen_ = std::make_unique<ProfileScreen>(server_->DisplayName());
  }

  std::unique_ptr<X11DisplayProfiles> Profiles() {
    return std::make_unique<X11DisplayProfiles>(server_->DisplayName().c_str(), [this](const DisplayProfile& profile) {
      said_.push_back(profile.Monitor + ": " + profile.Problem);
    });
  }

  void TwoMonitors() {
    const std::string display = server_->DisplayName();
    ASSERT_TRUE(test::RunCommand({"xrandr", "-display", display, "--setmonitor", "left", "640/100x480/100+0+0", "none"}));
    ASSERT_TRUE(test::RunCommand({"xrandr", "-display", display, "--setmonitor", "right", "640/100x480/100+640+0", "none"}));
  }

  // What each painted spot, shifted by dx, reads as through the X11 source and the profiles.
  std::vector<Rgb8> ReadSpots(ScreenSource& source, int dx = 0) {
    std::vector<Rgb8> read;
    for (const Painted& spot : Spots) {
      screen_->MovePointer(spot.X + dx, spot.Y);
      read.push_back(RgbOf(ReadScreenPixel(source).Color));
    }
    return read;
  }

  void PaintSpots(int dx = 0) {
    for (const Painted& spot : Spots) screen_->Fill(spot.X + dx, spot.Y, 1, 1, spot.R, spot.G, spot.B);
  }

  // Each read within one step of transicc's sRGB value for the painted one.
  static void ExpectAsTransicc(const Bytes& icc, const std::vector<Rgb8>& read) {
    std::vector<std::vector<int>> display;
    display.reserve(Spots.size());
    for (const Painted& spot : Spots) display.push_back({spot.R, spot.G, spot.B});
    const auto oracle = test::TransiccToSrgb(test::WriteProfileFile(icc, "display.icc"), display);
    ASSERT_TRUE(oracle) << "transicc failed";
    for (std::size_t i = 0; i < Spots.size(); ++i) {
      const int got[] = {read[i].R, read[i].G, read[i].B};
      for (std::size_t c = 0; c < 3; ++c)
        EXPECT_NEAR(got[c], std::fmin(255, std::fmax(0, (*oracle)[i][c])), 1.0)
            << "painted " << int(Spots[i].R) << " " << int(Spots[i].G) << " " << int(Spots[i].B) << ", component " << c;
    }
  }

  static void ExpectUnchanged(const std::vector<Rgb8>& read) {
    for (std::size_t i = 0; i < Spots.size(); ++i) EXPECT_EQ(read[i], (Rgb8{Spots[i].R, Spots[i].G, Spots[i].B})) << i;
  }

  SrgbScreenSource Source() {
    return SrgbScreenSource(std::make_unique<X11ScreenSource>(server_->DisplayName().c_str()), Profiles());
  }

  std::unique_ptr<test::XvfbServer> server_;
  std::unique_ptr<ProfileScreen> screen_;
  std::vector<std::string> said_;
};

TEST_F(X11DisplayProfilesTest, WithoutAProfileTheScreenIsSrgb) {
  auto profiles = Profiles();
  const auto profile = profiles->ProfileAt({10, 10});
  EXPECT_EQ(profile->Source, "");
  EXPECT_TRUE(profile->Conversion->IsIdentity());
  EXPECT_EQ(profile->Area, (MonitorArea{0, 0, 1280, 480}));
  PaintSpots();
  SrgbScreenSource source = Source();
  ExpectUnchanged(ReadSpots(source));
}

// Display P3 and ProPhoto's gamma 1.8 on the root window: the painted numbers read as sRGB.
TEST_F(X11DisplayProfilesTest, PaintedDisplayValuesReadAsTheirSrgbValues) {
  PaintSpots();
  for (const auto& [name, icc] : {std::pair{"Display P3 (test)", test::DisplayP3Profile()},
                                  std::pair{"ProPhoto gamma 1.8 (test)", test::ProPhotoProfile()}}) {
    SCOPED_TRACE(name);
    screen_->SetRootProfile("_ICC_PROFILE", icc);
    SrgbScreenSource source = Source();
    auto profiles = Profiles();
    const auto profile = profiles->ProfileAt({10, 10});
    EXPECT_EQ(profile->Source, "root window _ICC_PROFILE");
    EXPECT_EQ(profile->Description, name);
    EXPECT_EQ(profile->Icc, icc);
    ExpectAsTransicc(icc, ReadSpots(source));
  }
  EXPECT_TRUE(said_.empty());
}

// colord's place, the output's own property, comes before the root window's.
TEST_F(X11DisplayProfilesTest, TheOutputsProfileComesBeforeTheRootWindows) {
  PaintSpots();
  screen_->SetRootProfile("_ICC_PROFILE", test::ProPhotoProfile());
  screen_->SetOutputProfile(test::DisplayP3Profile());
  auto profiles = Profiles();
  const auto profile = profiles->ProfileAt({10, 10});
  EXPECT_EQ(profile->Source, "RandR output screen");
  EXPECT_EQ(profile->Monitor, "screen");
  EXPECT_EQ(profile->Description, "Display P3 (test)");
  SrgbScreenSource source = Source();
  ExpectAsTransicc(test::DisplayP3Profile(), ReadSpots(source));
}

// Two monitors side by side, the second with _ICC_PROFILE_1: the same numbers painted on each
// read as each one's profile says; a monitor without one of its own is sRGB.
TEST_F(X11DisplayProfilesTest, EachMonitorHasItsOwnProfile) {
  TwoMonitors();
  PaintSpots();
  PaintSpots(640);
  screen_->SetRootProfile("_ICC_PROFILE", test::DisplayP3Profile());
  screen_->SetRootProfile("_ICC_PROFILE_1", test::ProPhotoProfile());
  auto profiles = Profiles();
  const auto left = profiles->ProfileAt({10, 10});
  const auto right = profiles->ProfileAt({650, 10});
  EXPECT_EQ(left->Source, "root window _ICC_PROFILE");
  EXPECT_EQ(left->Area, (MonitorArea{0, 0, 640, 480}));
  EXPECT_EQ(right->Source, "root window _ICC_PROFILE_1");
  EXPECT_EQ(right->Monitor, "Xinerama screen 1");
  EXPECT_EQ(right->Area, (MonitorArea{640, 0, 640, 480}));
  {
    SrgbScreenSource source = Source();
    ExpectAsTransicc(test::DisplayP3Profile(), ReadSpots(source));
    ExpectAsTransicc(test::ProPhotoProfile(), ReadSpots(source, 640));
  }
  screen_->DeleteRootProfile("_ICC_PROFILE_1");
  SrgbScreenSource source = Source();
  ExpectAsTransicc(test::DisplayP3Profile(), ReadSpots(source));
  ExpectUnchanged(ReadSpots(source, 640));
}

// The loupe's square across the two monitors' edge: each pixel through its own monitor's profile.
TEST_F(X11DisplayProfilesTest, ASquareAcrossTwoMonitorsTakesEachPixelsOwn) {
  TwoMonitors();
  screen_->Fill(600, 0, 80, 40, 200, 120, 40);
  screen_->SetRootProfile("_ICC_PROFILE", test::DisplayP3Profile());
  screen_->SetRootProfile("_ICC_PROFILE_1", test::ProPhotoProfile());
  SrgbScreenSource source = Source();
  const ScreenRegion region = ReadScreenRegion(source, {640, 20});
  const TColor painted = 0x002878C8;
  const TColor left = ToSrgbPixel(*ReadIccProfile(test::DisplayP3Profile()).Conversion, painted);
  const TColor right = ToSrgbPixel(*ReadIccProfile(test::ProPhotoProfile()).Conversion, painted);
  ASSERT_NE(left, right);
  for (std::int32_t y = 0; y < ScreenRegion::Side; ++y)
    for (std::int32_t x = 0; x < ScreenRegion::Side; ++x)
      EXPECT_EQ(region.Pixels[static_cast<std::size_t>(y * ScreenRegion::Side + x)], 640 + x - ScreenRegion::Radius < 640 ? left : right)
          << x << "," << y;
}

// A profile set, changed or taken away while the program runs is what the next read after the
// server's notice uses; so is a monitor made after the start.
TEST_F(X11DisplayProfilesTest, ChangesArePickedUpAtTheNextRead) {
  PaintSpots();
  PaintSpots(640);
  SrgbScreenSource source = Source();
  ExpectUnchanged(ReadSpots(source));

  screen_->SetRootProfile("_ICC_PROFILE", test::DisplayP3Profile());
  ExpectAsTransicc(test::DisplayP3Profile(), ReadSpots(source));
  screen_->SetRootProfile("_ICC_PROFILE", test::ProPhotoProfile());
  ExpectAsTransicc(test::ProPhotoProfile(), ReadSpots(source));
  screen_->SetOutputProfile(test::DisplayP3Profile());
  ExpectAsTransicc(test::DisplayP3Profile(), ReadSpots(source));
  screen_->SetOutputProfile({});
  ExpectAsTransicc(test::ProPhotoProfile(), ReadSpots(source));

  screen_->SetRootProfile("_ICC_PROFILE_1", test::DisplayP3Profile());
  ExpectAsTransicc(test::ProPhotoProfile(), ReadSpots(source, 640));  // one monitor yet: _ICC_PROFILE_1 is nobody's
  TwoMonitors();
  ExpectAsTransicc(test::DisplayP3Profile(), ReadSpots(source, 640));

  screen_->DeleteRootProfile("_ICC_PROFILE");
  ExpectUnchanged(ReadSpots(source));
}

TEST_F(X11DisplayProfilesTest, NoRequestWhileNothingChanges) {
  screen_->SetRootProfile("_ICC_PROFILE", test::DisplayP3Profile());
  auto profiles = Profiles();
  const std::uint64_t first = profiles->Generation();
  const auto profile = profiles->ProfileAt({10, 10});
  // An unrelated property of the root, as window managers set all the time.
  screen_->SetRootProfile("_NET_SOMETHING_ELSE", {1, 2, 3, 4});
  EXPECT_EQ(profiles->ProfileAt({10, 10}), profile);
  EXPECT_EQ(profiles->Generation(), first);
  screen_->SetRootProfile("_ICC_PROFILE", test::ProPhotoProfile());
  EXPECT_NE(profiles->ProfileAt({10, 10}), profile);
  EXPECT_GT(profiles->Generation(), first);
}

// A profile that cannot be used is said once, when it is read, and its monitor is sRGB.
TEST_F(X11DisplayProfilesTest, ABrokenProfileIsSaidOnceAndTakenAsSrgb) {
  TwoMonitors();
  PaintSpots();
  PaintSpots(640);
  const Bytes p3 = test::DisplayP3Profile();
  screen_->SetRootProfile("_ICC_PROFILE", Bytes(p3.begin(), p3.begin() + 100));
  screen_->SetRootProfile("_ICC_PROFILE_1", p3, 32);
  SrgbScreenSource source = Source();
  ExpectUnchanged(ReadSpots(source));
  ExpectUnchanged(ReadSpots(source, 640));
  ASSERT_EQ(said_.size(), 2u);
  EXPECT_EQ(said_[0].rfind("Xinerama screen 0: not an ICC profile (", 0), 0u) << said_[0];
  EXPECT_EQ(said_[1], "Xinerama screen 1: a property of 32-bit items, not the 8 of a profile");
  // Read again for another reason: nothing new to say.
  ASSERT_TRUE(test::RunCommand({"xrandr", "-display", server_->DisplayName(), "--delmonitor", "right"}));
  ExpectUnchanged(ReadSpots(source));
  ASSERT_TRUE(test::RunCommand(
      {"xrandr", "-display", server_->DisplayName(), "--setmonitor", "right", "640/100x480/100+640+0", "none"}));
  ExpectUnchanged(ReadSpots(source));
  EXPECT_EQ(said_.size(), 2u);
  // Mended: used at once.
  screen_->SetRootProfile("_ICC_PROFILE", p3);
  ExpectAsTransicc(p3, ReadSpots(source));
}

}  // namespace
}  // namespace tintscope
