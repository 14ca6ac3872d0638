// The tick against a scripted source and a display that records every write. A real X
// server cannot be made to refuse a drawing context or throw from a pixel read on demand.

#include "SampleTick.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ReadScreenPixel.h"

namespace tintscope {
namespace {

class ScriptedSource : public ScreenSource {
 public:
  std::optional<TPoint> cursor = TPoint{10, 20};
  DesktopContext context = 42;
  SourceReadiness readiness = SourceReadiness::Ready;
  TColor color = 0x000000FF;
  std::function<void()> onGetPixel;  // may throw
  std::function<void()> onGetPixels;  // may throw
  std::vector<std::string> calls;
  int outstanding = 0;  // contexts obtained and not yet released

  bool GetCursorPos(TPoint& position) override {
    calls.push_back("cursor");
    if (!cursor) return false;
    position = *cursor;
    return true;
  }
  DesktopContext GetDesktopContext() override {
    calls.push_back("context");
    if (context) ++outstanding;
    return context;
  }
  TColor GetPixel(DesktopContext c, std::int32_t x, std::int32_t y) override {
    calls.push_back("pixel " + std::to_string(c) + " " + std::to_string(x) + "," + std::to_string(y));
    if (onGetPixel) onGetPixel();
    return color;
  }
  // Answers each pixel of the rectangle with its position, x + 1000 * y, as a fake colour.
  void GetPixels(DesktopContext c, std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height,
                 std::span<TColor> pixels) override {
    calls.push_back("pixels " + std::to_string(c) + " " + std::to_string(left) + "," + std::to_string(top) + " " +
                    std::to_string(width) + "x" + std::to_string(height));
    if (onGetPixels) onGetPixels();
    for (std::int32_t y = 0; y < height; ++y)
      for (std::int32_t x = 0; x < width; ++x) pixels[static_cast<std::size_t>(y * width + x)] =
            static_cast<TColor>(std::int64_t{left} + x + 1000 * (std::int64_t{top} + y));
  }
  void ReleaseDesktopContext(DesktopContext c) override {
    calls.push_back("release " + std::to_string(c));
    --outstanding;
  }
  SourceReadiness Readiness() const override { return readiness; }
};

class RecordingDisplay : public ReadoutDisplay {
 public:
  TColor swatch = 0x00FFFFFF;
  std::array<std::string, 6> texts;
  std::vector<std::string> writes;

  TColor SwatchColor() const override { return swatch; }
  void SetSwatchColor(TColor color) override {
    swatch = color;
    writes.push_back("swatch");
  }
  bool Shows(TextSlot slot, std::string_view text) const override { return texts[Index(slot)] == text; }
  void SetText(TextSlot slot, std::string_view text) override {
    texts[Index(slot)] = text;
    writes.push_back(Names[Index(slot)]);
  }

 private:
  static constexpr std::array<const char*, 6> Names{"red", "green", "blue", "x", "y", "hex"};
  static std::size_t Index(TextSlot slot) { return static_cast<std::size_t>(slot); }
};

TEST(ReadScreenPixelTest, ReadsInOrderAndReleasesTheContext) {
  ScriptedSource source;
  const ScreenSample sample = ReadScreenPixel(source);
  EXPECT_EQ(sample, (ScreenSample{{10, 20}, 0x000000FF}));
  EXPECT_EQ(source.calls, (std::vector<std::string>{"cursor", "context", "pixel 42 10,20", "release 42"}));
}

TEST(ReadScreenPixelTest, UnknownCursorReadsAtTheOrigin) {
  ScriptedSource source;
  source.cursor.reset();
  EXPECT_EQ(ReadScreenPixel(source).Position, (TPoint{0, 0}));
  EXPECT_EQ(source.calls.at(2), "pixel 42 0,0");
}

TEST(ReadScreenPixelTest, NoContextRaisesAndReadsNothing) {
  ScriptedSource source;
  source.context = 0;
  EXPECT_THROW(ReadScreenPixel(source), ScreenReadError);
  EXPECT_EQ(source.calls, (std::vector<std::string>{"cursor", "context"}));
}

TEST(ReadScreenPixelTest, ReleasesTheContextWhenThePixelReadThrows) {
  ScriptedSource source;
  source.onGetPixel = [] { throw std::runtime_error("lost"); };
  EXPECT_THROW(ReadScreenPixel(source), std::runtime_error);
  EXPECT_EQ(source.calls.back(), "release 42");
  EXPECT_EQ(source.outstanding, 0);
}

TEST(ReadScreenPixelTest, ReadsTheSquareAroundTheCursorThroughTheSameContext) {
  ScriptedSource source;
  source.cursor = TPoint{100, 200};
  ScreenRegion region;
  ReadScreenPixel(source, &region);
  EXPECT_EQ(source.calls, (std::vector<std::string>{"cursor", "context", "pixel 42 100,200", "pixels 42 93,193 15x15",
                                                    "release 42"}));
  EXPECT_EQ(region.Centre, (TPoint{100, 200}));
  ASSERT_EQ(region.Pixels.size(), 225u);
  EXPECT_EQ(region.Pixels.front(), 93 + 1000 * 193);
  EXPECT_EQ(region.Pixels[7 * 15 + 7], 100 + 1000 * 200);  // the centre is the cursor's pixel
  EXPECT_EQ(region.Pixels.back(), 107 + 1000 * 207);
}

TEST(ReadScreenPixelTest, AFailedReadLeavesTheSquareAsItWas) {
  ScriptedSource source;
  ScreenRegion region;
  ReadScreenPixel(source, &region);
  const ScreenRegion before = region;

  source.cursor = TPoint{300, 300};
  source.context = 0;
  EXPECT_THROW(ReadScreenPixel(source, &region), ScreenReadError);
  EXPECT_EQ(region, before);

  source.context = 42;
  source.onGetPixels = [] { throw std::runtime_error("lost"); };
  EXPECT_THROW(ReadScreenPixel(source, &region), std::runtime_error);
  EXPECT_EQ(region, before);
  EXPECT_EQ(source.outstanding, 0);
}

TEST(ReadScreenPixelTest, TheSquareAloneAroundAGivenPointTakesAContextOfItsOwn) {
  ScriptedSource source;
  const ScreenRegion region = ReadScreenRegion(source, TPoint{-2147483647 - 1, 2147483647});
  // Corners beyond the coordinates' range are held at its ends; the source clips the rest.
  EXPECT_EQ(source.calls, (std::vector<std::string>{"context", "pixels 42 -2147483648,2147483640 15x15", "release 42"}));
  EXPECT_EQ(region.Centre, (TPoint{-2147483647 - 1, 2147483647}));
  EXPECT_EQ(region.Pixels.size(), 225u);
}

TEST(SampleTickTest, WritesEverySlotInOrderOnTheFirstTick) {
  ScriptedSource source;
  RecordingDisplay display;
  RunSampleTick(source, display);
  EXPECT_EQ(display.writes, (std::vector<std::string>{"swatch", "red", "green", "blue", "x", "y", "hex"}));
  EXPECT_EQ(display.swatch, 0x000000FF);
  EXPECT_EQ(display.texts, (std::array<std::string, 6>{"255", "0", "0", "10", "20", "clRed"}));
}

TEST(SampleTickTest, WritesOnlyWhatChanged) {
  ScriptedSource source;
  RecordingDisplay display;
  RunSampleTick(source, display);
  display.writes.clear();

  RunSampleTick(source, display);
  EXPECT_TRUE(display.writes.empty());

  source.cursor = TPoint{11, 20};
  source.color = 0x0000FF00;  // red 0, green 255, blue 0: blue stays
  RunSampleTick(source, display);
  EXPECT_EQ(display.writes, (std::vector<std::string>{"swatch", "red", "green", "x", "hex"}));
}

TEST(SampleTickTest, NoContextKeepsTheDisplayAndTheNextTickFillsIt) {
  ScriptedSource source;
  RecordingDisplay display;
  RunSampleTick(source, display);
  display.writes.clear();

  source.context = 0;
  source.color = 0x00000080;
  EXPECT_THROW(RunSampleTick(source, display), ScreenReadError);
  EXPECT_TRUE(display.writes.empty());
  EXPECT_EQ(display.texts[5], "clRed");

  source.context = 7;
  RunSampleTick(source, display);
  EXPECT_EQ(display.texts[5], "clMaroon");
  EXPECT_EQ(source.outstanding, 0);
}

// No context from a source still starting is nothing to show yet, not an error: the tick ends
// there as on a failed read, with nothing written. From a source that is ready (or lost), no
// context is the failed read it always was; and ReadScreenPixel still raises for both.
TEST(SampleTickTest, NoContextWhileTheSourceStartsEndsTheTickWithoutAnError) {
  const struct {
    SourceReadiness readiness;
    bool raises;
  } cases[] = {{SourceReadiness::Starting, false}, {SourceReadiness::Ready, true}, {SourceReadiness::Lost, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.readiness));
    ScriptedSource source;
    source.context = 0;
    source.readiness = c.readiness;
    RecordingDisplay display;
    ScreenRegion region;
    region.Centre = TPoint{1, 2};
    if (c.raises) {
      EXPECT_THROW(RunSampleTick(source, display, &region), ScreenReadError);
    } else {
      std::optional<ScreenSample> read = ScreenSample{};
      EXPECT_NO_THROW(read = RunSampleTick(source, display, &region));
      EXPECT_FALSE(read);
    }
    EXPECT_TRUE(display.writes.empty());
    EXPECT_EQ(region.Centre, (TPoint{1, 2}));
    EXPECT_EQ(source.calls, (std::vector<std::string>{"cursor", "context"}));
    EXPECT_THROW(ReadScreenPixel(source), ScreenReadError);
  }
}

// Starting, yet giving a context (the portal's first frame before its first cursor position):
// read and shown as from any source, so what the window shows while a source starts is what
// the source gives.
TEST(SampleTickTest, AStartingSourceThatGivesAContextIsReadAsAnyOther) {
  ScriptedSource source;
  source.readiness = SourceReadiness::Starting;
  source.cursor.reset();
  RecordingDisplay display;
  EXPECT_EQ(RunSampleTick(source, display), (ScreenSample{{0, 0}, 0x000000FF}));
  EXPECT_EQ(display.texts[5], "clRed");
  EXPECT_EQ(source.outstanding, 0);
}

}  // namespace
}  // namespace tintscope
