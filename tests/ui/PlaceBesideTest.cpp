// Where the loupe opens: beside its window without covering it, and on the screen.

#include "PlaceBeside.h"

#include <gtest/gtest.h>

namespace tintscope {
namespace {

TEST(PlaceBesideTest, TakesTheFirstSideWithRoomAndStaysOnTheScreen) {
  struct Case {
    const char* name;
    QRect owner;
    QRect available;
    QPoint expected;
    bool clearOfOwner = true;
  };
  const QSize size(120, 120);
  const QRect screen(0, 0, 1024, 768);
  const Case cases[] = {
      {"right", {327, 107, 305, 135}, screen, {640, 107}},
      // No room to the right: below, at the owner's left edge.
      {"below", {800, 107, 200, 135}, screen, {800, 250}},
      // Below as well, slid left so as to stay on the screen.
      {"below, slid inside", {950, 107, 70, 135}, screen, {904, 250}},
      // Neither right nor below: the left side, slid up to stay on the screen.
      {"left", {700, 700, 320, 60}, screen, {572, 648}},
      // Only above has room.
      {"above", {0, 400, 1024, 300}, screen, {0, 272}},
      // A screen that does not start at the origin (a second monitor, a panel on top).
      {"offset screen", {1030, 30, 305, 135}, {1024, 24, 800, 600}, {1343, 30}},
      // Nowhere without covering: to the right, pushed back onto the screen.
      {"no room", {0, 0, 1024, 768}, screen, {904, 0}, false},
  };
  for (const Case& c : cases) {
    const QPoint at = PlaceBeside(c.owner, size, c.available, 8);
    EXPECT_EQ(at, c.expected) << c.name;
    const QRect placed(at, size);
    EXPECT_TRUE(c.available.contains(placed)) << c.name;
    if (c.clearOfOwner) {
      EXPECT_FALSE(placed.intersects(c.owner)) << c.name;
    }
  }
}

}  // namespace
}  // namespace tintscope
