// Where a companion window opens: beside its window without covering it, and on a monitor.

#include "PlaceBeside.h"

#include <gtest/gtest.h>

#include <vector>

namespace tintscope {
namespace {

TEST(PlaceBesideTest, TakesTheFirstSideWithRoomAndStaysOnAMonitor) {
  struct Case {
    const char* name;
    QRect owner;
    std::vector<QRect> areas;
    QPoint expected;
    bool clearOfOwner = true;
  };
  const QSize size(120, 120);
  const QRect screen(0, 0, 1024, 768);
  // Two monitors side by side, the right one shorter; the seam at x = 600.
  const QRect leftMonitor(0, 0, 600, 768), rightMonitor(600, 0, 1024, 600);
  const Case cases[] = {
      {"right", {327, 107, 305, 135}, {screen}, {640, 107}},
      // No room to the right: below, at the owner's left edge.
      {"below", {800, 107, 200, 135}, {screen}, {800, 250}},
      // Below as well, slid left so as to stay on the screen.
      {"below, slid inside", {950, 107, 70, 135}, {screen}, {904, 250}},
      // Neither right nor below: the left side, slid up to stay on the screen.
      {"left", {700, 700, 320, 60}, {screen}, {572, 648}},
      // Only above has room.
      {"above", {0, 400, 1024, 300}, {screen}, {0, 272}},
      // A screen that does not start at the origin (a second monitor, a panel on top).
      {"offset screen", {1030, 30, 305, 135}, {{1024, 24, 800, 600}}, {1343, 30}},
      // Nowhere without covering: to the right, pushed back onto the screen.
      {"no room", {0, 0, 1024, 768}, {screen}, {904, 0}, false},
      // Across the seam: to the right lies on the other monitor.
      {"across the seam", {450, 107, 305, 135}, {leftMonitor, rightMonitor}, {763, 107}},
      // The owner low on the left monitor, ending at the seam: to its right, slid up on the
      // shorter monitor rather than left straddling the seam or hanging below it.
      {"right, on a shorter monitor", {300, 550, 292, 100}, {leftMonitor, rightMonitor}, {600, 480}},
      // Below, on the monitor that holds more of the owner (here a narrow one on the right).
      {"below, on the monitor with more of the owner", {500, 107, 305, 135}, {leftMonitor, {600, 0, 200, 600}},
       {600, 250}},
      // No areas known: to the right.
      {"no areas", {327, 107, 305, 135}, {}, {640, 107}},
  };
  for (const Case& c : cases) {
    const QPoint at = PlaceBeside(c.owner, size, c.areas, 8);
    EXPECT_EQ(at, c.expected) << c.name;
    const QRect placed(at, size);
    if (!c.areas.empty()) {
      bool inside = false;
      for (const QRect& area : c.areas) inside = inside || area.contains(placed);
      EXPECT_TRUE(inside) << c.name;
    }
    if (c.clearOfOwner) {
      EXPECT_FALSE(placed.intersects(c.owner)) << c.name;
    }
  }
}

}  // namespace
}  // namespace tintscope
