#pragma once
// The main window's menu: the colour shown in the forms a user pastes elsewhere, all six
// fields at once, and the loupe.

#include <QPoint>
#include <QStringList>

#include <functional>

#include "ColorTypes.h"

class QWidget;

namespace tintscope {

// What the window shows as the menu opens.
struct CopyMenuValues {
  TColor Color = 0;
  QStringList Fields;  // the six fields' texts, in the order Edit1, 2, 3, 5, 6, 7
  bool Shown = false;  // false until a first good tick: then there is nothing to copy yet
};

// Runs the menu at at, owned by owner, until it closes. The loupe's item is checked while
// loupeOpen; choosing it calls setLoupeOpen with the state it asks for.
void ExecCopyMenu(QWidget& owner, const QPoint& at, const CopyMenuValues& values, bool loupeOpen,
                  const std::function<void(bool)>& setLoupeOpen);

// Puts text on the clipboard, and where there is one (X11) on the primary selection too, so a
// middle click pastes it as well.
void CopyText(const QString& text);

}  // namespace tintscope
