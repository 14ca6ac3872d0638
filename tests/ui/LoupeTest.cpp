// The loupe in-process: what the ticks read for it, and when.

#include <QApplication>
#include <QTest>

#include "TLoupe.h"
#include "UiFixture.h"

namespace tintscope::test {
namespace {

using LoupeTest = WindowTest;

// The window with the loupe closed reads as it always did; open, each tick reads the square
// once more, through the tick's own context; closed again, nothing more.
TEST_F(LoupeTest, TheSquareIsReadOncePerTickOnlyWhileTheLoupeIsOpen) {
  QTest::qWait(100);
  EXPECT_GT(source_.Reads, 3);
  EXPECT_EQ(source_.SquareReads, 0) << "the square was read with the loupe closed";

  form_->OpenLoupe();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form_->Loupe()));
  EXPECT_FALSE(form_->Loupe()->isActiveWindow()) << "the loupe took the focus from the readout";
  const int ticksBefore = source_.Reads, squaresBefore = source_.SquareReads;
  QTest::qWait(100);
  const int ticks = source_.Reads - ticksBefore, squares = source_.SquareReads - squaresBefore;
  EXPECT_GT(ticks, 3);
  EXPECT_EQ(squares, ticks);

  form_->Loupe()->close();
  const int squaresClosed = source_.SquareReads;
  QTest::qWait(100);
  EXPECT_EQ(source_.SquareReads, squaresClosed);
  EXPECT_TRUE(form_->isVisible());
}

TEST_F(LoupeTest, OpensOnThePositionShownAndAFailedTickLeavesItAsItWas) {
  PointAtColour(0x12, 0x34, 0x56);
  ASSERT_TRUE(WaitForHex("$00563412"));
  form_->Button2->click();  // paused: the loupe opens on the pixels around the position shown
  Screen().MovePointer(RestX + 100, RestY);
  form_->OpenLoupe();
  const ScreenRegion opened = form_->Loupe()->Region();
  EXPECT_EQ(opened.Centre, (TPoint{RestX, RestY}));
  ASSERT_EQ(opened.Pixels.size(), 225u);
  EXPECT_EQ(opened.Pixels[7 * 15 + 7], 0x00563412);

  form_->Button2->click();  // started: it follows
  ASSERT_TRUE(QTest::qWaitFor([&] { return form_->Loupe()->Region().Centre == TPoint{RestX + 100, RestY}; }, 1000));
  const ScreenRegion followed = form_->Loupe()->Region();
  source_.NoContext = true;
  Screen().MovePointer(RestX, RestY);
  QTest::qWait(100);
  EXPECT_EQ(form_->Loupe()->Region(), followed) << "a failed tick changed the loupe";
  source_.NoContext = false;
  EXPECT_TRUE(QTest::qWaitFor([&] { return form_->Loupe()->Region().Centre == TPoint{RestX, RestY}; }, 1000));
}

}  // namespace
}  // namespace tintscope::test
