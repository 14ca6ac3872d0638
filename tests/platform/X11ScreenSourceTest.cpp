// The X11 source against a real X server: known colours painted on the root window and
// the real pointer moved there.

#include "X11ScreenSource.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <array>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PixelReadout.h"
#include "ReadScreenPixel.h"
#include "RunCommand.h"
#include "XScreen.h"
#include "XvfbServer.h"

namespace tintscope {
namespace {

using test::RunCommand;
using test::XScreen;
using test::XvfbServer;

class X11ScreenSourceTest : public testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    server_ = std::make_unique<XvfbServer>(320, 200, GetParam());
    screen_ = std::make_unique<XScreen>(server_->DisplayName());
    source_ = std::make_unique<X11ScreenSource>(server_->DisplayName().c_str());
    ASSERT_TRUE(source_->Connected());
  }

  ScreenSample ReadAt(int x, int y) {
    screen_->MovePointer(x, y);
    return ReadScreenPixel(*source_);
  }

  std::unique_ptr<XvfbServer> server_;
  std::unique_ptr<XScreen> screen_;
  std::unique_ptr<X11ScreenSource> source_;
};

TEST_P(X11ScreenSourceTest, ReadsPaintedColoursUnderThePointer) {
  struct Spot {
    int x, y;
    std::uint8_t r, g, b;
    const char* text;
  };
  // Values every depth holds exactly: channels whose low bits repeat their high bits.
  const Spot spots[] = {{0, 0, 255, 0, 0, "clRed"},
                        {319, 199, 0, 0, 255, "clBlue"},
                        {100, 50, 255, 255, 255, "clWhite"},
                        {101, 50, 0, 255, 255, "$00FFFF00" /* clAqua */},
                        {160, 100, 0, 0, 0, "clBlack"}};
  for (const Spot& s : spots) screen_->Fill(s.x, s.y, 1, 1, s.r, s.g, s.b);
  for (const Spot& s : spots) {
    const ScreenSample sample = ReadAt(s.x, s.y);
    EXPECT_EQ(sample.Position, (TPoint{s.x, s.y}));
    const TColor expected = s.r | (s.g << 8) | (s.b << 16);
    EXPECT_EQ(sample.Color, expected) << s.x << "," << s.y;
  }
  EXPECT_EQ(BuildReadout(ReadAt(101, 50)).HexText, "clAqua");
}

TEST_P(X11ScreenSourceTest, ReadsInBetweenColoursAsTheDepthHoldsThem) {
  screen_->Fill(10, 10, 4, 4, 0x80, 0x40, 0x20);
  const TColor color = ReadAt(11, 11).Color;
  if (GetParam() == 24) {
    EXPECT_EQ(color, 0x00204080);
  } else {  // 5-6-5 keeps the top bits and repeats them below
    EXPECT_EQ(color, 0x00214184);
  }
}

// A resting pointer's pixel is asked for with the pointer: each read must still show the screen
// as it is now, and the first read after a move the new place, never the place it rested on.
TEST_P(X11ScreenSourceTest, ARestingPointerReadsTheScreenAsItIsNowAndAMoveReadsTheNewPlace) {
  struct Step {
    std::optional<TPoint> moveTo;  // nothing: the pointer stays
    std::optional<std::array<std::uint8_t, 3>> paintUnder;  // painted under the pointer before the read
    TColor expected;
  };
  const std::array<std::uint8_t, 3> green{0, 255, 0}, white{255, 255, 255};
  screen_->Fill(30, 30, 1, 1, 255, 0, 0);
  screen_->Fill(31, 30, 1, 1, 0, 0, 255);
  const Step steps[] = {
      {TPoint{30, 30}, {}, 0x000000FF},  // moved there
      {{}, {}, 0x000000FF},              // rests: from now on the pixel goes with the pointer
      {{}, green, 0x0000FF00},           // the screen changes under the resting pointer
      {{}, {}, 0x0000FF00},
      {TPoint{31, 30}, {}, 0x00FF0000},  // one pixel on, after resting
      {{}, {}, 0x00FF0000},
      {{}, white, 0x00FFFFFF},
      {TPoint{30, 30}, {}, 0x0000FF00},  // and back
  };
  TPoint at;
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    const Step& step = steps[i];
    if (step.moveTo) {
      at = *step.moveTo;
      screen_->MovePointer(at.X, at.Y);
    }
    if (step.paintUnder) screen_->Fill(at.X, at.Y, 1, 1, (*step.paintUnder)[0], (*step.paintUnder)[1], (*step.paintUnder)[2]);
    const ScreenSample sample = ReadScreenPixel(*source_);
    EXPECT_EQ(sample.Position, at) << "step " << i;
    EXPECT_EQ(sample.Color, step.expected) << "step " << i;
  }
  // A read of another point while the pointer rests reads that point.
  ReadScreenPixel(*source_);
  TPoint position;
  ASSERT_TRUE(source_->GetCursorPos(position));
  const DesktopContext context = source_->GetDesktopContext();
  EXPECT_EQ(source_->GetPixel(context, 31, 30), 0x00FFFFFF);
  source_->ReleaseDesktopContext(context);
  EXPECT_TRUE(source_->Connected());
}

// A moving pointer's pixel is asked for with the pointer, in an image around where its last
// step would take it: each read must find the pixel the pointer is on, wherever in that image
// (or out of it) the pointer lands, the image clipped at the screen's edge or not. Every pixel
// of the two patches walked over has its own colour, held exactly at both depths, so a pixel
// taken from the wrong row or column shows.
TEST_P(X11ScreenSourceTest, AMovingPointerReadsThePixelItIsOnFromTheImageSentWithIt) {
  struct Patch {
    int left, top;
    std::uint8_t blue;
  };
  const Patch patches[] = {{100, 40, 0x84}, {288, 168, 0x42}};
  const auto colourAt = [&](TPoint p) -> std::optional<std::array<std::uint8_t, 3>> {
    for (const Patch& patch : patches) {
      const int column = p.X - patch.left, row = p.Y - patch.top;
      if (column < 0 || row < 0 || column >= 32 || row >= 32) continue;
      // 5 and 6 bits, their high bits repeated below them as a 5-6-5 server widens them.
      return std::array<std::uint8_t, 3>{static_cast<std::uint8_t>(column << 3 | column >> 2),
                                         static_cast<std::uint8_t>(row << 2 | row >> 4), patch.blue};
    }
    return std::nullopt;
  };
  for (const Patch& patch : patches)
    for (int y = patch.top; y < patch.top + 32; ++y)
      for (int x = patch.left; x < patch.left + 32; ++x) {
        const auto c = *colourAt(TPoint{x, y});
        screen_->Fill(x, y, 1, 1, c[0], c[1], c[2]);
      }

  struct Step {
    TPoint moveTo;
    bool answeredWithPointer;  // found in the image that went with the pointer query
    bool paintFirst = false;   // the spot is painted white just before the read
  };
  const Step steps[] = {
      {{102, 42}, false},       // the first read: nothing to go by
      {{105, 44}, false},       // the first step: one read is no direction yet
      {{108, 46}, true},        // the same step again, and again
      {{111, 48}, true},
      {{113, 49}, true},        // slower
      {{113, 49}, true},        // stopped, inside the image around the next step
      {{113, 49}, true},        // resting: the one pixel
      {{109, 52}, false},       // off again, the other way
      {{105, 55}, true},
      {{101, 58}, true, true},  // the screen changes where the pointer goes
      {{300, 180}, false},      // a jump to the other patch
      {{306, 186}, false},      // the jump's step again would leave the screen: nothing asked
      {{312, 192}, true},       // images cut by the screen's right and bottom edges
      {{318, 198}, true},
      {{319, 199}, true},       // the last pixel, in a 3x3 image
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    const Step& step = steps[i];
    std::optional<std::array<std::uint8_t, 3>> expected = colourAt(step.moveTo);
    ASSERT_TRUE(expected);
    if (step.paintFirst) {
      expected = std::array<std::uint8_t, 3>{255, 255, 255};
      screen_->Fill(step.moveTo.X, step.moveTo.Y, 1, 1, 255, 255, 255);
    }
    const std::uint64_t answeredBefore = source_->ReadsAnsweredWithPointer();
    const std::uint64_t sharedBefore = source_->ImagesThroughSharedMemory();
    const ScreenSample sample = ReadAt(step.moveTo.X, step.moveTo.Y);
    EXPECT_EQ(sample.Position, step.moveTo) << "step " << i;
    EXPECT_EQ(sample.Color, (*expected)[0] | ((*expected)[1] << 8) | ((*expected)[2] << 16)) << "step " << i;
    EXPECT_EQ(source_->ReadsAnsweredWithPointer() - answeredBefore, step.answeredWithPointer ? 1u : 0u) << "step " << i;
    // A local server: from the first image sent with the pointer on, the one image each read
    // takes comes through shared memory, whether the guess held or not.
    EXPECT_EQ(source_->ImagesThroughSharedMemory() - sharedBefore, i >= 2 ? 1u : 0u) << "step " << i;
  }
  EXPECT_TRUE(source_->Connected());
}

TEST_P(X11ScreenSourceTest, OutsideTheRootReadsFFFFFFFFAndTheConnectionStaysUsable) {
  screen_->Fill(5, 5, 1, 1, 255, 0, 0);
  const DesktopContext context = source_->GetDesktopContext();
  ASSERT_NE(context, 0u);
  for (const TPoint p : {TPoint{-1, 0}, TPoint{0, -1}, TPoint{320, 0}, TPoint{0, 200}, TPoint{-1280, 5},
                         TPoint{40000, 5}, TPoint{5, -2147483647 - 1}})
    EXPECT_EQ(source_->GetPixel(context, p.X, p.Y), -1) << p.X << "," << p.Y;
  source_->ReleaseDesktopContext(context);
  EXPECT_TRUE(source_->Connected());
  EXPECT_EQ(ReadAt(5, 5).Color, 0x000000FF);
}

// The square read in one image agrees with the pixel read point by point (the same conversion),
// on the screen and off it, where both read unreadable; near the corners the image is clipped.
TEST_P(X11ScreenSourceTest, TheSquareAgreesWithThePixelReadOnAndOffTheScreen) {
  const auto colourAt = [](int x, int y) {
    return std::array<std::uint8_t, 3>{static_cast<std::uint8_t>(x * 37), static_cast<std::uint8_t>(y * 53),
                                       static_cast<std::uint8_t>((x + y) * 11)};
  };
  const auto paint = [&](int left, int top, int width, int height) {
    for (int y = top; y < top + height; ++y)
      for (int x = left; x < left + width; ++x) {
        const auto c = colourAt(x, y);
        screen_->Fill(x, y, 1, 1, c[0], c[1], c[2]);
      }
  };
  paint(93, 43, 15, 15);
  paint(0, 0, 8, 8);
  paint(312, 192, 8, 8);

  const DesktopContext context = source_->GetDesktopContext();
  ASSERT_NE(context, 0u);
  for (const TPoint centre : {TPoint{100, 50}, TPoint{0, 0}, TPoint{319, 199}, TPoint{-7, 100}, TPoint{326, 50},
                              TPoint{-5000, -5000}, TPoint{32767, 100}}) {
    std::array<TColor, 225> square{};
    source_->GetPixels(context, centre.X - 7, centre.Y - 7, 15, 15, square);
    for (int row = 0; row < 15; ++row)
      for (int column = 0; column < 15; ++column) {
        const int x = centre.X - 7 + column, y = centre.Y - 7 + row;
        const TColor pixel = source_->GetPixel(context, x, y);
        ASSERT_EQ(square[static_cast<std::size_t>(row * 15 + column)], pixel) << "at " << x << "," << y;
        const bool inside = x >= 0 && y >= 0 && x < 320 && y < 200;
        EXPECT_EQ(pixel == -1, !inside) << "at " << x << "," << y;
      }
    if (GetParam() == 24 && centre.X >= 0 && centre.X < 320 && centre.Y >= 0 && centre.Y < 200) {
      const auto c = colourAt(centre.X, centre.Y);
      EXPECT_EQ(square[7 * 15 + 7], c[0] | (c[1] << 8) | (c[2] << 16)) << "the centre of " << centre.X << "," << centre.Y;
    }
  }
  source_->ReleaseDesktopContext(context);

  // Through the tick's read: the square comes with the pixel, its centre the same value.
  ScreenRegion region;
  screen_->MovePointer(101, 52);
  const ScreenSample sample = ReadScreenPixel(*source_, &region);
  EXPECT_EQ(region.Centre, (TPoint{101, 52}));
  EXPECT_EQ(region.Pixels.at(7 * 15 + 7), sample.Color);
  EXPECT_TRUE(source_->Connected());
}

// A tick that reads a square has the next pointer query ask for it too: from the second such
// tick on, resting or moving, on the screen or across its edge, the square comes with the
// pointer, the same pixels as a square read on its own. A tick without one asks for none again.
TEST_P(X11ScreenSourceTest, ASquareReadWithThePointerComesWithItsImage) {
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x)
      screen_->Fill(x, y, 1, 1, static_cast<std::uint8_t>(x * 6), static_cast<std::uint8_t>(y * 6), 0x80);
  struct Step {
    TPoint at;
    std::int32_t side;  // 0: no square
    bool fromPointer;   // the square came with the pointer query
  };
  // Where the pointer goes as the source guesses it: resting, the same step again; the first
  // read, and a jump, give no guess that holds the square.
  const Step steps[] = {{{20, 20}, 21, false}, {{20, 20}, 21, false}, {{20, 20}, 21, true},  // the rest known
                        {{22, 21}, 21, false}, {{24, 22}, 21, true},  {{26, 23}, 21, true},  // moving on
                        {{3, 2}, 21, false},   {{3, 2}, 15, false},   {{3, 2}, 15, true},    // across the edge
                        {{3, 2}, 0, false},    {{3, 2}, 15, false},   {{3, 2}, 15, true},    // none, then again
                        {{30, 30}, 31, false}, {{30, 30}, 31, false}, {{30, 30}, 31, true}};
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    const Step& step = steps[i];
    screen_->MovePointer(step.at.X, step.at.Y);
    const std::uint64_t before = source_->SquaresAnsweredWithPointer();
    ScreenRegion region;
    const ScreenSample sample = step.side ? ReadScreenPixel(*source_, &region, step.side) : ReadScreenPixel(*source_);
    EXPECT_EQ(source_->SquaresAnsweredWithPointer() - before, step.fromPointer ? 1u : 0u) << "step " << i;
    if (!step.side) continue;
    EXPECT_EQ(region.Around(0, 0), sample.Color) << "step " << i;
    const ScreenRegion alone = ReadScreenRegion(*source_, step.at, step.side);
    EXPECT_EQ(region.Pixels, alone.Pixels) << "step " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, X11ScreenSourceTest, testing::Values(24, 16),
                         [](const testing::TestParamInfo<int>& info) { return "Depth" + std::to_string(info.param); });

// Colormap-indexed root visuals, at depth 8: the pixel is an index, and the colour is what the
// colormap holds for it (on static and grey visuals, the nearest the server has).
class X11IndexedVisualTest : public testing::TestWithParam<int> {};

constexpr const char* ClassNames[] = {"StaticGray", "GrayScale", "StaticColor", "PseudoColor"};

TEST_P(X11IndexedVisualTest, ReadsTheColourTheColormapHolds) {
  XvfbServer server({"64x64x8"}, GetParam());
  XScreen screen(server.DisplayName());
  X11ScreenSource source(server.DisplayName().c_str());
  ASSERT_TRUE(source.Connected());
  const test::Rgb colours[] = {{200, 50, 40}, {30, 144, 80}, {255, 255, 255}, {0, 0, 0}, {48, 64, 176}};
  for (int i = 0; i < static_cast<int>(std::size(colours)); ++i) {
    const test::Rgb& c = colours[i];
    const std::optional<test::Rgb> held = screen.Fill(i * 10, 5, 4, 4, c.red, c.green, c.blue);
    ASSERT_TRUE(held) << "not an indexed visual";
    if (GetParam() == XCB_VISUAL_CLASS_PSEUDO_COLOR) {
      EXPECT_EQ(*held, c) << "a writable colormap holds it exactly";
    }
    screen.MovePointer(i * 10 + 1, 6);
    ScreenRegion region;
    const ScreenSample sample = ReadScreenPixel(source, &region);
    EXPECT_EQ(sample.Position, (TPoint{i * 10 + 1, 6}));
    EXPECT_EQ(sample.Color, held->red | (held->green << 8) | (held->blue << 16)) << "colour " << i;
    // The square through the colormap too: the centre and its painted neighbour as the pixel.
    EXPECT_EQ(region.Pixels.at(7 * 15 + 7), sample.Color) << "colour " << i;
    EXPECT_EQ(region.Pixels.at(8 * 15 + 9), sample.Color) << "colour " << i;
    EXPECT_EQ(region.Pixels.at(0), -1) << "above the screen";
  }
}

INSTANTIATE_TEST_SUITE_P(Classes, X11IndexedVisualTest,
                         testing::Values(XCB_VISUAL_CLASS_STATIC_GRAY, XCB_VISUAL_CLASS_GRAY_SCALE,
                                         XCB_VISUAL_CLASS_STATIC_COLOR, XCB_VISUAL_CLASS_PSEUDO_COLOR),
                         [](const testing::TestParamInfo<int>& info) { return std::string(ClassNames[info.param]); });

// Two separate X screens, each its own root of its own depth: the source, opened on screen 0,
// reads the screen the pointer is on, never the other's pixel at the same place.
TEST(X11TwoScreensTest, ReadsTheScreenThePointerIsOn) {
  XvfbServer server({"320x200x24", "160x100x16"});
  XScreen first(server.DisplayName());
  XScreen second(server.DisplayName() + ".1");
  ASSERT_EQ(second.Depth(), 16);
  X11ScreenSource source(server.DisplayName().c_str());
  ASSERT_TRUE(source.Connected());
  first.Fill(20, 20, 4, 4, 255, 0, 0);
  second.Fill(20, 20, 4, 4, 0x84, 0x41, 0x21);  // held exactly at 5-6-5
  second.Fill(150, 90, 4, 4, 0, 0, 255);

  second.MovePointer(21, 21);
  ScreenSample sample = ReadScreenPixel(source);
  EXPECT_EQ(sample.Position, (TPoint{21, 21}));
  EXPECT_EQ(sample.Color, 0x00214184) << "screen 1's pixel";
  second.MovePointer(151, 91);
  EXPECT_EQ(ReadScreenPixel(source).Color, 0x00FF0000) << "screen 1's pixel, where screen 0 is black";
  // The square on screen 1 (146..160, 86..100) is clipped at its own edge, not screen 0's.
  second.MovePointer(153, 93);
  ScreenRegion region;
  EXPECT_EQ(ReadScreenPixel(source, &region).Color, 0x00FF0000);
  EXPECT_EQ(region.Pixels.at(7 * 15 + 7), 0x00FF0000);
  EXPECT_EQ(region.Pixels.at(4 * 15 + 4), 0x00FF0000) << "at 150,90";
  EXPECT_EQ(region.Pixels.at(7 * 15 + 13), 0) << "at 159,93, screen 1's last column";
  EXPECT_EQ(region.Pixels.at(7 * 15 + 14), -1) << "at 160,93, past screen 1 (where screen 0 goes on)";
  EXPECT_EQ(region.Pixels.at(14 * 15 + 7), -1) << "at 153,100, past screen 1";

  first.MovePointer(21, 21);
  sample = ReadScreenPixel(source);
  EXPECT_EQ(sample.Position, (TPoint{21, 21}));
  EXPECT_EQ(sample.Color, 0x000000FF) << "screen 0's pixel again";
  // A point screen 0 has and screen 1 has not, read where the pointer now is: screen 0.
  first.Fill(200, 150, 1, 1, 0, 255, 0);
  first.MovePointer(200, 150);
  EXPECT_EQ(ReadScreenPixel(source).Color, 0x0000FF00);
  second.MovePointer(5, 5);
  TPoint position;
  ASSERT_TRUE(source.GetCursorPos(position));
  const DesktopContext context = source.GetDesktopContext();
  EXPECT_EQ(source.GetPixel(context, 200, 150), -1) << "outside screen 1";
  source.ReleaseDesktopContext(context);
}

// Images come through memory shared with the server only where the server can take it: a
// server on this machine, reached through its local socket. Over TCP the memory cannot be
// handed over and the server refuses it, and a server without MIT-SHM has none to offer: there
// the images come through the socket, read the same, and the connection stays usable.
struct Connection {
  const char* name;
  std::vector<std::string> serverOptions;
  const char* host;  // before the display's ":N"
  bool shared;
};

class X11ConnectionTest : public testing::TestWithParam<Connection> {};

TEST_P(X11ConnectionTest, ReadsTheSameThroughSharedMemoryOrTheSocket) {
  XvfbServer server({"320x200x24"}, std::nullopt, GetParam().serverOptions);
  XScreen screen(server.DisplayName());
  X11ScreenSource source((GetParam().host + server.DisplayName()).c_str());
  ASSERT_TRUE(source.Connected());
  // Every pixel of the patch its own colour, so that one taken from the wrong row or column shows.
  const auto colourAt = [](int x, int y) { return TColor{(x - 100) * 8 | (y - 40) * 8 << 8 | 0x80 << 16}; };
  for (int y = 40; y < 72; ++y)
    for (int x = 100; x < 132; ++x) screen.Fill(x, y, 1, 1, static_cast<std::uint8_t>((x - 100) * 8),
                                                 static_cast<std::uint8_t>((y - 40) * 8), 0x80);

  // A pointer moving in steps (images around it), then resting (the one pixel), then the square.
  const TPoint walk[] = {{101, 41}, {104, 43}, {107, 45}, {110, 47}, {113, 49}, {113, 49}, {113, 49}};
  for (const TPoint at : walk) {
    screen.MovePointer(at.X, at.Y);
    const ScreenSample sample = ReadScreenPixel(source);
    EXPECT_EQ(sample.Position, at);
    EXPECT_EQ(sample.Color, colourAt(at.X, at.Y)) << "at " << at.X << "," << at.Y;
  }
  ScreenRegion region;
  EXPECT_EQ(ReadScreenPixel(source, &region).Color, colourAt(113, 49));
  EXPECT_EQ(region.Pixels.at(0), colourAt(106, 42));
  EXPECT_EQ(region.Pixels.at(14 * ScreenRegion::Side + 14), colourAt(120, 56));
  // The next squares come with the pointer query where it was guessed right, through the same
  // path; each square the same either way.
  const std::pair<TPoint, bool> squares[] = {{{113, 49}, true}, {{115, 51}, false}, {{117, 53}, true}, {{117, 53}, true}};
  for (const auto& [at, fromPointer] : squares) {
    screen.MovePointer(at.X, at.Y);
    const std::uint64_t before = source.SquaresAnsweredWithPointer();
    EXPECT_EQ(ReadScreenPixel(source, &region).Color, colourAt(at.X, at.Y));
    EXPECT_EQ(source.SquaresAnsweredWithPointer() - before, fromPointer ? 1u : 0u) << "at " << at.X << "," << at.Y;
    for (int row = 0; row < ScreenRegion::Side; ++row)
      for (int column = 0; column < ScreenRegion::Side; ++column)
        ASSERT_EQ(region.Around(column - 7, row - 7), colourAt(at.X + column - 7, at.Y + row - 7))
            << "at " << at.X << "," << at.Y << " + " << column << "," << row;
  }
  EXPECT_TRUE(source.Connected());
  EXPECT_EQ(source.ImagesThroughSharedMemory() > 0, GetParam().shared) << source.ImagesThroughSharedMemory();
}

INSTANTIATE_TEST_SUITE_P(Kinds, X11ConnectionTest,
                         testing::Values(Connection{"LocalSocket", {}, "", true},
                                         Connection{"Tcp", {"-listen", "tcp"}, "localhost", false},
                                         Connection{"ServerWithoutSharedMemory", {"-extension", "MIT-SHM"}, "", false}),
                         [](const testing::TestParamInfo<Connection>& info) { return std::string(info.param.name); });

TEST(X11ScreenSourceNoServerTest, NoConnectionMeansNoContext) {
  X11ScreenSource source(":65000");  // no server there
  EXPECT_FALSE(source.Connected());
  TPoint position{3, 4};
  EXPECT_FALSE(source.GetCursorPos(position));
  EXPECT_EQ(source.GetDesktopContext(), 0u);
  EXPECT_THROW(ReadScreenPixel(source), ScreenReadError);
}

TEST(X11ScreenSourceServerGoneTest, AServerThatGoesAwayMeansNoContext) {
  XvfbServer server(64, 64, 24);
  X11ScreenSource source(server.DisplayName().c_str());
  ASSERT_NO_THROW(ReadScreenPixel(source));
  server.Stop();
  EXPECT_THROW(ReadScreenPixel(source), ScreenReadError);
  EXPECT_FALSE(source.Connected());
}

// The root shrinks and grows (a monitor taken away and added, the resolution changed) while the
// source is open: the square around the pointer is read as far as the root reaches now, no
// farther (the server would refuse the whole image) and no less.
TEST(X11ResizedRootTest, TheSquareReachesTheRootsEdgeAsItIsNow) {
  XvfbServer server(400, 300, 24);  // the largest the root can become
  const std::string& display = server.DisplayName();
  const auto xrandr = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {"xrandr", "-display", display});
    return RunCommand(args);
  };
  // Xvfb offers only the size it started with: a smaller mode is added to switch between.
  ASSERT_TRUE(xrandr({"--newmode", "small", "20", "320", "328", "336", "344", "200", "203", "206", "209"}));
  ASSERT_TRUE(xrandr({"--addmode", "screen", "small"}));
  X11ScreenSource source(display.c_str());
  ASSERT_TRUE(source.Connected());
  XScreen screen(display);

  struct Size {
    const char* mode;
    int width, height;
  };
  for (const Size size : {Size{"small", 320, 200}, Size{"400x300", 400, 300}}) {
    const std::string fb = std::to_string(size.width) + "x" + std::to_string(size.height);
    SCOPED_TRACE(fb);
    ASSERT_TRUE(xrandr({"--output", "screen", "--mode", size.mode, "--fb", fb}));
    screen.Fill(0, 0, 400, 300, 0, 200, 0);
    screen.MovePointer(317, 100);  // the square reaches from x 310 to 324
    ScreenRegion region;
    EXPECT_EQ(ReadScreenPixel(source, &region).Color, 0x0000C800);
    for (int column = 0; column < ScreenRegion::Side; ++column) {
      const int x = 310 + column;
      EXPECT_EQ(region.Pixels.at(static_cast<std::size_t>(7 * ScreenRegion::Side + column)), x < size.width ? 0x0000C800 : -1)
          << "at " << x << ",100";
    }
  }
  EXPECT_TRUE(source.Connected());
}

}  // namespace
}  // namespace tintscope
