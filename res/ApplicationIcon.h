#pragma once

#include <QImage>

namespace tintscope {

// The window icon: tintscope.png's 32x32 image, built from its XPM copy, which Qt reads
// without looking through its image format plugins as a PNG read does.
QImage ApplicationIcon();

}  // namespace tintscope
