// The loupe and the copy menu in-process: what the ticks read for the loupe, and when; what
// the menu offers before anything has been read.

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <utility>
#include <vector>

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
  // Its native window made without making its siblings native: the main window's controls
  // stay painted into the main window's own.
  EXPECT_EQ(form_->Button1->internalWinId(), 0u) << "opening the loupe made the main window's controls native windows";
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

// The enabled state of each item of the copy menu, opened as a right click on the swatch would.
std::vector<std::pair<QString, bool>> CopyMenuItems(TForm1& form) {
  std::vector<std::pair<QString, bool>> items;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    for (const QAction* action : menu->actions())
      if (!action->isSeparator()) items.emplace_back(action->text(), action->isEnabled());
    menu->close();
  });
  poll.start(5);
  const QPoint centre = form.Shape1->rect().center();
  QContextMenuEvent event(QContextMenuEvent::Mouse, centre, form.Shape1->mapToGlobal(centre));
  QApplication::sendEvent(form.Shape1, &event);  // returns once the menu has closed
  return items;
}

TEST(CopyMenuTest, OffersNothingToCopyBeforeTheFirstGoodTick) {
  TestSource source;
  source.NoContext = true;
  TForm1 form(source);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  using Items = std::vector<std::pair<QString, bool>>;
  EXPECT_EQ(CopyMenuItems(form), (Items{{"Copy #FFFFFF", false}, {"Copy rgb(255, 255, 255)", false},
                                        {"Copy $00FFFFFF", false}, {"Copy all", false}, {"Keep", false}, {"Inspector", true},
                                        {"Loupe", true}}));

  Screen().Fill(0, 0, Screen().Width(), Screen().Height(), 0x33, 0x66, 0x99);
  Screen().MovePointer(50, 400);  // away from the window
  source.NoContext = false;
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form.Edit7->text().isEmpty(); }, 3000));
  EXPECT_EQ(CopyMenuItems(form), (Items{{"Copy #336699", true}, {"Copy rgb(51, 102, 153)", true},
                                        {"Copy $00996633", true}, {"Copy all", true}, {"Keep", true}, {"Inspector", true},
                                        {"Loupe", true}}));
}

}  // namespace
}  // namespace tintscope::test
