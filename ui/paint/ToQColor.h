#pragma once
// A TColor as Qt draws it: system colours resolved, the byte order turned round.

#include <QColor>

#include "ColorTypes.h"
#include "PixelReadout.h"

namespace tintscope {

inline QColor ToQColor(TColor color) {
  const std::uint32_t rgb = ResolveColor(color);
  return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

}  // namespace tintscope
