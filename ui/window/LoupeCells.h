#pragma once
// The loupe's picture, shared by the loupe window and the inspector: each screen pixel of a
// square as a cell of zoom x zoom window pixels, the pixel under the pointer's cell in the
// middle of the view, a grey checker for pixels that cannot be read, and a ring in black or
// white, whichever stands out, around the cells that are sampled (the centre one alone for
// the pixel itself).

#include <QtGlobal>

#include <cstdint>
#include <vector>

#include "ColorTypes.h"
#include "ScaledPicture.h"

class QPainter;

namespace tintscope {

struct LoupeLook {
  int View = 120;      // the view's side in window pixels, even
  int Zoom = 8;        // window pixels a screen pixel takes, even
  int Outlined = 1;    // the side of the square of cells the ring goes round, odd
  TColor RingAgainst;  // the colour the ring must stand out against (-1: the checker)
};

// The odd side of the square of screen pixels that covers a view of view pixels at zoom, the
// cells at its edges partly shown: 15 for the loupe's 120 at 8.
int LoupeRegionSide(int view, int zoom);

// Paints region into a view of look.View x look.View window pixels, at ratio device pixels to
// the window's, from the painter's origin. The cells and the ring lie on whole device pixels.
// A region too small to cover the view (never read) paints nothing: false then.
bool PaintLoupeCells(QPainter& painter, qreal ratio, const ScreenRegion& region, const LoupeLook& look);

// The same picture as a window system that enlarges pictures draws it (ScaledPicture), at a
// ratio of 1: a pixel for each cell (Cells, Side x Side), enlarged look.Zoom times from Origin,
// and over them what is not one colour to a cell: the checker's quarters and the ring. False
// as PaintLoupeCells; what is kept reuses its vectors.
struct ScaledLoupeCells {
  std::vector<std::uint32_t> Cells;
  int Side = 0;
  int Origin = 0;
  std::vector<PictureFill> Over;
};
bool ScaleLoupeCells(const ScreenRegion& region, const LoupeLook& look, ScaledLoupeCells& scaled);

}  // namespace tintscope
