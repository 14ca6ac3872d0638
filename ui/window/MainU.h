#pragma once
// The main window: the live readout with its four commands.

#include <QWidget>

#include <optional>

#include "ReadoutDisplay.h"
#include "ScreenSource.h"

namespace tintscope {

class DisplayProfiles;
class KeyboardDispatcher;
class PointerNudge;
class TApplicationEvents;
class TButton;
class TEdit;
class TGroupBox;
class TInspector;
class TLabel;
class TLoupe;
class TShape;
class TTimer;

class TForm1 : public QWidget, private ReadoutDisplay {
 public:
  // Builds the window from its layout and runs FormCreate. The window reads the screen
  // through screen, which must outlive it.
  explicit TForm1(ScreenSource& screen);
  ~TForm1() override;

  // Components, owned by the window.
  TButton* Button1;
  TApplicationEvents* Events1;
  TGroupBox* GroupBox1;
  TLabel* Label2;
  TEdit* Edit1;
  TLabel* Label3;
  TEdit* Edit2;
  TEdit* Edit3;
  TLabel* Label4;
  TTimer* Timer1;
  TButton* Button4;
  TButton* Button2;
  TLabel* Label6;
  TEdit* Edit5;
  TLabel* Label7;
  TEdit* Edit6;
  TShape* Shape1;
  TEdit* Edit7;
  TLabel* Label8;
  TButton* Button3;

  // Event handlers.
  void Button1Click(QObject* Sender);
  void Timer1Timer(QObject* Sender);
  void Button4Click(QObject* Sender);
  void FormCreate(QObject* Sender);
  void Button2Click(QObject* Sender);
  void Button3Click(QObject* Sender);

  // Opens the loupe beside the window (as its menu's Loupe item does); it shows the pixels
  // around the position shown and follows the ticks from then on.
  void OpenLoupe();
  // The loupe window, once it has been opened; null before.
  TLoupe* Loupe() const { return loupe_; }
  // Opens the inspector beside the window (as its menu's item, I alone outside a field, Alt+I
  // and --inspector do), on the position shown; it follows the ticks from then on. With
  // activate it takes the keyboard focus.
  void OpenInspector(bool activate);
  TInspector* Inspector() const { return inspector_; }
  // The monitors' profiles, for the inspector and the copy menu to give sRGB values by (the
  // window's own fields show the pixel's values, always); null: every monitor is sRGB. They
  // must outlive the window.
  void UseDisplayProfiles(DisplayProfiles* profiles);
  // The one switch between the display's values and the sRGB ones, shared by the inspector
  // and the copy menu.
  bool SrgbValues() const { return srgbValues_; }
  void SetSrgbValues(bool on);
  // Keeps the colour shown, with its position and the time, in the inspector's kept colours
  // (K alone outside a field, Alt+K, the menu's Keep, the key from any window), the inspector
  // opening or not; with copy, its #RRGGBB goes to the clipboard too. Its hash form when one was
  // kept: nothing is kept before a first good tick.
  std::optional<QString> KeepShown(bool copy);
  // What the inspector's arrow keys move the pointer with; null, or one that cannot move it
  // here, leaves the arrows their usual uses. It must outlive the window.
  void SetPointerNudge(PointerNudge* nudge);

 protected:
  // The copy menu, anywhere outside the six fields (they keep their edit menus).
  void contextMenuEvent(QContextMenuEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // Keeps the window at its size when the window system maximises it or makes it full screen.
  void changeEvent(QEvent* event) override;

 private:
  void CreateComponents();
  void BindHandlers();
  TEdit* Field(TextSlot slot) const;
  // The pixels around the position shown, read now for the inspector through a context of
  // their own: as it opens, and when its zoom or sample needs another square.
  void ReadForInspector();
  TInspector& MadeInspector();

  // The display the tick writes: Shape1's fill, then Edit1, 2, 3, 5, 6 and 7.
  TColor SwatchColor() const override;
  void SetSwatchColor(TColor color) override;
  bool Shows(TextSlot slot, std::string_view text) const override;
  void SetText(TextSlot slot, std::string_view text) override;

  ScreenSource& screen_;
  KeyboardDispatcher* keyboard_ = nullptr;
  TLoupe* loupe_ = nullptr;
  TInspector* inspector_ = nullptr;
  ScreenRegion loupeRegion_;  // what the ticks read for the loupe and the inspector while open
  TPoint shownPosition_;       // the position the last good tick showed
  TColor shownColor_ = -1;     // and the value it read there; -1 before the first
  PointerNudge* nudge_ = nullptr;
  // The last tick's reading, when it was good, and how many ticks in a row have read the same.
  std::optional<ScreenSample> lastSample_;
  int sameTicks_ = 0;
  DisplayProfiles* profiles_ = nullptr;
  bool srgbValues_ = false;
};

}  // namespace tintscope
