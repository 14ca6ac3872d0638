#pragma once
// The main window's menu: the colour shown in the forms a user pastes elsewhere, all six
// fields at once, keeping it, the inspector and the loupe.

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
  std::function<void()> Keep;  // keeps the colour shown among the inspector's kept colours
};

// A companion window's checkable item: checked while the window is open; choosing it calls
// setOpen with the state it asks for.
struct CompanionItem {
  bool Open = false;
  std::function<void(bool)> SetOpen;
};

// Runs the menu at at, owned by owner, until it closes. The companions' items come last, the
// loupe's the very last.
void ExecCopyMenu(QWidget& owner, const QPoint& at, const CopyMenuValues& values, const CompanionItem& inspector,
                  const CompanionItem& loupe);

// Puts text on the clipboard, and where there is one (X11) on the primary selection too, so a
// middle click pastes it as well.
void CopyText(const QString& text);

}  // namespace tintscope
