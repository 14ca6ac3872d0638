#pragma once
// The inspector's kept colours: a column of them, newest first, each a swatch with its hash
// form, chosen by the mouse or the arrow keys. The chosen one is copied in any form (Enter or
// Ctrl+C: its hash; its menu, by a right click, the Menu key or Shift+F10: every form), taken
// as the contrast reference (R), removed (Delete); the whole list is cleared, copied as a
// palette in a text format, or saved to a palette file. In memory only.

#include <QGroupBox>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "ColorForms.h"
#include "ColorTypes.h"
#include "KeptColors.h"
#include "PaletteFiles.h"

class QListWidget;
class QPushButton;

namespace tintscope {

class KeptStrip : public QGroupBox {
 public:
  explicit KeptStrip(QWidget* parent);

  // Keeps sample (the colour kept, where and as it was read) as the newest, chosen in the list;
  // pixel is the one pixel under the pointer then, which differs from the sample's colour when
  // it is a square's mean or median, and sampleSize that square's side. Nothing is kept for a
  // value that is no pixel. The colour kept, when one was.
  std::optional<KeptColor> Keep(const ScreenSample& sample, TColor pixel, int sampleSize = 1,
                                KeptTime time = std::chrono::system_clock::now());

  const KeptColors& Colors() const { return colors_; }
  // The chosen colour's place in Colors(), if any is chosen.
  std::optional<std::size_t> Current() const;
  void SetCurrent(std::size_t i);
  // The chosen colour, in form (ColorForms.h), on the clipboard and the primary selection.
  void CopyCurrent(ColorForm form);
  // The chosen colour as the reference, through UseAsReference.
  void UseCurrentAsReference();
  void RemoveCurrent();
  void ClearAll();
  // The whole list as a text palette on the clipboard.
  void CopyPalette(PaletteFormat format);
  // Writes the whole list to path in format, through a temporary file beside it renamed over
  // it, so a failed write leaves any file there as it was. True when written; either way the
  // message line says what happened.
  bool SavePalette(const QString& path, PaletteFormat format);
  // Asks for a file and its format, then saves there.
  void SavePaletteAs();

  // Keeps the colour the inspector shows now (its Keep button).
  std::function<void()> KeepWanted;
  // Says a result or a failure in the inspector's message line.
  std::function<void(const QString&)> Tell;
  // Makes a colour, as "#RRGGBB", the inspector's contrast reference.
  std::function<void(const QString&)> UseAsReference;

  // The list itself: the inspector leaves its keys to it.
  QWidget* List() const;
  // The list, then its buttons.
  std::vector<QWidget*> TabOrder() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Rebuild(std::optional<std::size_t> current);
  void ShowMenu(const QPoint& at);
  const KeptColor* CurrentColor() const;
  void Say(const QString& message);

  KeptColors colors_;
  // What each kept colour came with besides its sample, by id.
  struct Origin {
    TColor Pixel;
    int SampleSize;
  };
  std::unordered_map<std::uint64_t, Origin> origins_;
  QListWidget* list_ = nullptr;
  QPushButton* keep_ = nullptr;
  QPushButton* remove_ = nullptr;
  QPushButton* clear_ = nullptr;
  QPushButton* palette_ = nullptr;  // its menu: copy as a text palette, or save to a file
};

}  // namespace tintscope
