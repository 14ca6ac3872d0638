// The window over a source that is still starting (the portal awaiting the user's answer): its
// ticks find nothing to show and end there without an error, the window stays as it opened,
// and the first tick once the source is ready fills it.

#include <QTest>

#include <gtest/gtest.h>

#include <exception>

#include "UiFixture.h"

namespace tintscope::test {
namespace {

class StartingSource : public TestSource {
 public:
  bool Starting = true;
  DesktopContext GetDesktopContext() override { return Starting ? 0 : TestSource::GetDesktopContext(); }
  SourceReadiness Readiness() const override { return Starting ? SourceReadiness::Starting : SourceReadiness::Ready; }
};

TEST(StartingSourceTest, TicksWhileTheSourceStartsRaiseNothingAndShowNothingUntilItIsReady) {
  Screen().Fill(0, 0, Screen().Width(), Screen().Height(), 0x80, 0, 0);
  Screen().MovePointer(50, 400);
  StartingSource source;
  TForm1 form(source);
  int errors = 0;
  form.Events1->OnException = [&](const std::exception_ptr&) { ++errors; };
  form.show();
  const int readsBefore = source.Reads;
  QTest::qWait(200);
  EXPECT_GE(source.Reads, readsBefore + 5) << "the ticks went on";
  EXPECT_EQ(errors, 0);
  EXPECT_EQ(form.Edit1->text(), "");
  EXPECT_EQ(form.Edit7->text(), "");
  EXPECT_TRUE(form.Timer1->Ticking());

  source.Starting = false;
  EXPECT_TRUE(QTest::qWaitFor([&] { return form.Edit7->text() == "clMaroon"; }, 3000));
  EXPECT_EQ(form.Edit5->text(), "50");
  EXPECT_EQ(errors, 0);
}

}  // namespace
}  // namespace tintscope::test
