#pragma once
// A TColor as Qt draws it: system colours resolved, the byte order turned round.

#include <QColor>

#include "ColorTypes.h"
#include "PixelReadout.h"

namespace tintscope {

inline QColor ToQColor(TColor color) {
  const std::uint32_t rgb = ResolveColor(color);
  return QColor(static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF), static_cast<int>((rgb >> 16) & 0xFF));
}

}  // namespace tintscope
