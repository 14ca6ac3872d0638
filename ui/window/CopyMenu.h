#pragma once
// The main window's menu: the colour shown in the forms a user pastes elsewhere, all six
// fields at once (either as the display holds them or as sRGB, where the monitor's profile is
// not sRGB), keeping it, the inspector and the loupe.

#include <QPoint>
#include <QStringList>

#include <functional>
#include <optional>

#include "ColorTypes.h"

class QWidget;

namespace tintscope {

// What the window shows as the menu opens.
struct CopyMenuValues {
  TColor Color = 0;
  QStringList Fields;  // the six fields' texts, in the order Edit1, 2, 3, 5, 6, 7
  bool Shown = false;  // false until a first good tick: then there is nothing to copy yet
  // The colour's sRGB value, where the monitor's profile is not sRGB; none where it is (the
  // values are sRGB already).
  std::optional<TColor> Srgb;
  std::function<void()> Keep;  // keeps the colour shown among the inspector's kept colours
};

// A checkable item for a setting: checked while on; choosing it calls set with the new state.
struct SwitchItem {
  bool On = false;
  std::function<void(bool)> Set;
};

// A companion window's checkable item: checked while the window is open; choosing it calls
// setOpen with the state it asks for.
struct CompanionItem {
  bool Open = false;
  std::function<void(bool)> SetOpen;
};

// Runs the menu at at, owned by owner, until it closes. "Copy sRGB values" (srgbValues) follows
// the copy items, only where values has an sRGB value: while on, the items copy that value and
// Copy all the fields as they would show it. The companions' items come last, the loupe's the
// very last.
void ExecCopyMenu(QWidget& owner, const QPoint& at, const CopyMenuValues& values, const SwitchItem& srgbValues,
                  const CompanionItem& inspector, const CompanionItem& loupe);

// Puts text on the clipboard, and where there is one (X11) on the primary selection too, so a
// middle click pastes it as well.
void CopyText(const QString& text);

}  // namespace tintscope
