// The fallback to X11 around stand-in sources: a real portal cannot be made to fail on demand
// here (the desktop's own failures are run on a GNOME session in tests/wayland).

#include "FallbackScreenSource.h"

#include <QLoggingCategory>
#include <QString>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FakeScreenSource.h"
#include "ReadScreenPixel.h"

namespace tintscope {
namespace {

using test::FakeScreenSource;

// A scripted screen of one colour, with contexts of its own: a context handed back to the wrong
// source leaves one source's count of contexts above zero and the other's below.
std::unique_ptr<FakeScreenSource> OneColour(TColor colour, TPoint cursor, DesktopContext context, bool ready) {
  auto source = std::make_unique<FakeScreenSource>();
  source->Color = colour;
  source->Cursor = cursor;
  source->Context = context;
  source->NoContext = !ready;
  source->ScriptedReadiness = ready ? SourceReadiness::Ready : SourceReadiness::Starting;
  return source;
}

// What was said in tintscope's categories, as "category type: message".
std::vector<std::string> said;

void Hear(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  said.push_back(std::string(context.category ? context.category : "") + " " + std::to_string(type) + ": " +
                 message.toStdString());
}

TEST(FallbackScreenSourceTest, ReadsThroughTheFirstUntilItFailsThenThroughTheFallbackSayingWhyOnce) {
  said.clear();
  const QtMessageHandler before = qInstallMessageHandler(Hear);
  FakeScreenSource* first = nullptr;
  FakeScreenSource* fallback = nullptr;
  FallbackScreenSource::FailureCall fail;
  int fallbacksMade = 0;
  FallbackScreenSource source(
      [&](FallbackScreenSource::FailureCall failed) {
        fail = std::move(failed);
        auto made = OneColour(0x00112233, TPoint{1, 2}, 1, false);
        first = made.get();
        return made;
      },
      [&] {
        ++fallbacksMade;
        auto made = OneColour(0x00445566, TPoint{3, 4}, 2, true);
        made->AnyThread = true;
        fallback = made.get();
        return made;
      });
  ASSERT_TRUE(first && fail);
  EXPECT_EQ(&source.First(), first);

  // The first source's answers, while it starts and once it reads.
  EXPECT_EQ(source.Readiness(), SourceReadiness::Starting);
  EXPECT_EQ(TryReadScreenPixel(source), std::nullopt);
  first->NoContext = false;
  first->ScriptedReadiness = SourceReadiness::Ready;
  ScreenRegion region;
  EXPECT_EQ(ReadScreenPixel(source, &region), (ScreenSample{{1, 2}, 0x00112233}));
  EXPECT_EQ(region.Pixels.front(), 1000 * (2 - ScreenRegion::Radius) + 1 - ScreenRegion::Radius)
      << "the square comes from the first source";
  EXPECT_FALSE(source.ReadsFromAnyThread());
  EXPECT_EQ(first->Outstanding, 0);
  EXPECT_FALSE(source.FellBack());
  EXPECT_EQ(fallbacksMade, 0);

  first->ScriptedReadiness = SourceReadiness::Lost;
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
  EXPECT_EQ(region.Pixels.back(), 1000 * (4 + ScreenRegion::Radius) + 3 + ScreenRegion::Radius)
      << "the square comes from the fallback";
  EXPECT_TRUE(source.ReadsFromAnyThread());
  EXPECT_EQ(fallback->Outstanding, 0);
  EXPECT_EQ(first->Outstanding, 0);
  fallback->ScriptedReadiness = SourceReadiness::Lost;
  EXPECT_EQ(source.Readiness(), SourceReadiness::Lost);

  // Told again, it neither switches again nor says more.
  fail("screen sharing was stopped");
  EXPECT_EQ(fallbacksMade, 1);
  EXPECT_EQ(said.size(), 1u);
  qInstallMessageHandler(before);
}

}  // namespace
}  // namespace tintscope
