// The fallback to X11 around stand-in sources: a real portal cannot be made to fail on demand
// here (the desktop's own failures are run on a GNOME session in tests/wayland).

#include "FallbackScreenSource.h"

#include <QLoggingCategory>
#include <QString>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ReadScreenPixel.h"

namespace tintscope {
namespace {

// A screen of one colour. Its contexts carry its colour, so that a context handed to the wrong
// source shows.
class OneColourSource : public ScreenSource {
 public:
  OneColourSource(TColor colour, TPoint cursor, SourceReadiness readiness)
      : Colour(colour), Cursor(cursor), Ready(readiness) {}

  bool GetCursorPos(TPoint& position) override {
    position = Cursor;
    return true;
  }
  DesktopContext GetDesktopContext() override {
    if (Ready != SourceReadiness::Ready) return 0;
    ++Outstanding;
    return Mine();
  }
  TColor GetPixel(DesktopContext context, std::int32_t, std::int32_t) override { return context == Mine() ? Colour : -2; }
  void GetPixels(DesktopContext context, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                 std::span<TColor> pixels) override {
    for (TColor& pixel : pixels) pixel = context == Mine() ? Colour : -2;
  }
  void ReleaseDesktopContext(DesktopContext context) override { Outstanding -= context == Mine() ? 1 : 100; }
  SourceReadiness Readiness() const override { return Ready; }
  bool ReadsFromAnyThread() const override { return AnyThread; }

  TColor Colour;
  TPoint Cursor;
  SourceReadiness Ready;
  bool AnyThread = false;
  int Outstanding = 0;

 private:
  DesktopContext Mine() const { return static_cast<DesktopContext>(Colour) + 1000; }
};

// What was said in tintscope's categories, as "category type: message".
std::vector<std::string> said;

void Hear(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  said.push_back(std::string(context.category ? context.category : "") + " " + std::to_string(type) + ": " +
                 message.toStdString());
}

TEST(FallbackScreenSourceTest, ReadsThroughTheFirstUntilItFailsThenThroughTheFallbackSayingWhyOnce) {
  said.clear();
  const QtMessageHandler before = qInstallMessageHandler(Hear);
  OneColourSource* first = nullptr;
  OneColourSource* fallback = nullptr;
  FallbackScreenSource::FailureCall fail;
  int fallbacksMade = 0;
  FallbackScreenSource source(
      [&](FallbackScreenSource::FailureCall failed) {
        fail = std::move(failed);
        auto made = std::make_unique<OneColourSource>(0x00112233, TPoint{1, 2}, SourceReadiness::Starting);
        first = made.get();
        return made;
      },
      [&] {
        ++fallbacksMade;
        auto made = std::make_unique<OneColourSource>(0x00445566, TPoint{3, 4}, SourceReadiness::Ready);
        made->AnyThread = true;
        fallback = made.get();
        return made;
      });
  ASSERT_TRUE(first && fail);
  EXPECT_EQ(&source.First(), first);

  // The first source's answers, while it starts and once it reads.
  EXPECT_EQ(source.Readiness(), SourceReadiness::Starting);
  EXPECT_EQ(TryReadScreenPixel(source), std::nullopt);
  first->Ready = SourceReadiness::Ready;
  ScreenRegion region;
  EXPECT_EQ(ReadScreenPixel(source, &region), (ScreenSample{{1, 2}, 0x00112233}));
  EXPECT_EQ(region.Pixels.front(), 0x00112233);
  EXPECT_FALSE(source.ReadsFromAnyThread());
  EXPECT_EQ(first->Outstanding, 0);
  EXPECT_FALSE(source.FellBack());
  EXPECT_EQ(fallbacksMade, 0);

  first->Ready = SourceReadiness::Lost;
  fail("screen sharing was refused; to allow it, start tintscope again and choose Share in the dialog");
  EXPECT_EQ(said, (std::vector<std::string>{
                      "tintscope.linux " + std::to_string(QtInfoMsg) +
                      ": screen sharing was refused; to allow it, start tintscope again and choose Share in the dialog. "
                      "Reading through X11 instead (XWayland windows only)."}));
  ASSERT_TRUE(source.FellBack());
  EXPECT_EQ(fallbacksMade, 1);

  // From now on the fallback's answers, its contexts going back to it.
  EXPECT_EQ(source.Readiness(), SourceReadiness::Ready);
  EXPECT_EQ(ReadScreenPixel(source, &region), (ScreenSample{{3, 4}, 0x00445566}));
  EXPECT_EQ(region.Pixels.back(), 0x00445566);
  EXPECT_TRUE(source.ReadsFromAnyThread());
  EXPECT_EQ(fallback->Outstanding, 0);
  EXPECT_EQ(first->Outstanding, 0);
  fallback->Ready = SourceReadiness::Lost;
  EXPECT_EQ(source.Readiness(), SourceReadiness::Lost);

  // Told again, it neither switches again nor says more.
  fail("screen sharing was stopped");
  EXPECT_EQ(fallbacksMade, 1);
  EXPECT_EQ(said.size(), 1u);
  qInstallMessageHandler(before);
}

}  // namespace
}  // namespace tintscope
