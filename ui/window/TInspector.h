#pragma once
// The inspector: a companion window of the main one that compares and converts what the
// readout reads. At its top the square around the pointer magnified (2x to 32x, by the wheel
// over it or + and -), the sampled square outlined in it; beside it the pixel and the sample
// (1 to 31 pixels square, their mean or median per channel), and as sRGB through the monitor's
// profile; below, the sample in every form the program knows (the display's values or the sRGB
// ones, by one switch), each copied by a click or by Enter, and its contrast against a reference
// colour (WCAG 2.x and APCA). It draws what it is given: the main window reads the screen on
// its ticks and hands each reading over, so the inspector pauses, resumes and follows the
// interval with the readout. Esc or its close button hide it; it never ends the program. A
// tool window of the main window's, as the loupe is.

#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "ColorTypes.h"
#include "ProfileConversion.h"
#include "Srgb.h"

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QToolButton;

namespace tintscope {

class BesideOwner;
class DisplayProfiles;
class ElidedLabel;
struct DisplayProfile;
class InspectorLoupe;
class KeptStrip;
class TEdit;
class TShape;

class TInspector : public QWidget {
 public:
  static constexpr int LoupeView = 168;  // the magnified square's side, in window pixels
  static constexpr std::array<int, 8> Zooms{2, 4, 6, 8, 12, 16, 24, 32};
  static constexpr int FirstZoom = 8;
  static constexpr int FirstSample = 1;
  enum class Statistic { Mean, Median };

  // A window of its own, owned by owner, which it opens beside.
  explicit TInspector(QWidget* owner);

  // Shows the window beside its owner, clear of it and on a monitor; with activate, it takes
  // the keyboard focus (opened by the user's key or menu), else the readout keeps it.
  void Open(bool activate);

  // The side of the square the ticks must read for it: what covers the magnified view at the
  // zoom, and the sample.
  int RegionSide() const;
  // One reading: the pixel under the pointer and the square read around it in the same tick.
  // A square narrower than RegionSide (read before the zoom or the sample grew) shows what it
  // can until the next.
  void ShowReading(const ScreenSample& sample, const ScreenRegion& region);
  // Called when the square it needs grows or shrinks (the zoom or the sample changed), so that
  // the owner can read it at once, paused or not.
  std::function<void()> SquareWanted;

  int Zoom() const { return zoom_; }
  void SetZoom(int zoom);  // one of Zooms
  void ZoomBy(int steps);  // along Zooms, held at either end
  int SampleSize() const { return sampleSize_; }
  void SetSampleSize(int n);  // odd, 1 to MaxSampleSize
  Statistic SampleStatistic() const { return statistic_; }
  void SetStatistic(Statistic statistic);

  // The pixel and the colour sampled from the square around it (the pixel itself at size 1).
  TColor PixelColor() const { return pixel_; }
  TColor SampledColor() const { return sampled_; }
  const ScreenRegion& Region() const { return region_; }

  std::optional<Rgb8> Reference() const { return reference_; }
  // The sampled colour becomes the reference.
  void UseSampleAsReference();
  // The reference typed as #RRGGBB or #RGB; anything else leaves the reference as it was and
  // says why in the message line. True when taken.
  bool SetReferenceText(const QString& text);
  // The message line: what was copied, or why a typed reference was refused.
  QString Message() const;

  // Copies form i of the sampled colour (in ColorForms' order), as its Copy button does.
  void CopyForm(std::size_t i);
  // The text shown for form i.
  QString FormText(std::size_t i) const;

  // Where each reading's monitor profile comes from (null: every monitor is sRGB); it must
  // outlive the inspector.
  void UseProfiles(DisplayProfiles* profiles);
  // The forms and the contrast of the sample's sRGB values (converted through the monitor's
  // profile) rather than of the values the display holds; the same where the monitor is sRGB.
  bool SrgbValues() const { return srgbValues_; }
  void SetSrgbValues(bool on);
  // Told when the user turns the switch.
  std::function<void(bool)> SrgbValuesToggled;
  // The sample as sRGB, and what the inspector says of the monitor's profile.
  QString SrgbText() const;
  QString ProfileText() const;
  // The kept colours, beside the forms; they outlive the window's closing.
  KeptStrip* Kept() const { return kept_; }
  // Keeps the sampled colour at the position read (K, or the Keep button).
  void KeepSample();
  // Moves the pointer by (dx, dy) screen pixels, for the arrow keys (Shift: ten) while the
  // focus is on the magnified view or a button: fields, drop-down boxes and the kept list keep
  // their own arrows. Unset where the pointer cannot be moved: the arrows then do what they
  // always do.
  std::function<void(int dx, int dy)> NudgeWanted;

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Build();
  void Refresh();
  void ShowContrast();
  void Say(const QString& message);
  void ShowProfile();
  // The sampled colour as the forms and the contrast take it.
  TColor ShownColor() const { return srgbValues_ && sampled_ >= 0 ? PixelOf(srgb_.Color) : sampled_; }
  // The kept colours' strip into its slot (InspectorKeep.cpp).
  void BuildKept(QBoxLayout& slot);
  // K and the arrows' nudges; true when the key was taken.
  bool KeepOrNudgeKey(QObject* watched, const QKeyEvent& key);

  BesideOwner* placement_;
  InspectorLoupe* loupe_ = nullptr;
  QComboBox* zoomBox_ = nullptr;
  QComboBox* sampleBox_ = nullptr;
  QComboBox* statisticBox_ = nullptr;
  TShape* pixelSwatch_ = nullptr;
  TEdit* pixelText_ = nullptr;
  TEdit* positionText_ = nullptr;
  TShape* sampleSwatch_ = nullptr;
  TEdit* sampleText_ = nullptr;
  std::vector<TEdit*> forms_;  // in ColorForms' order
  TShape* referenceSwatch_ = nullptr;
  QLineEdit* referenceField_ = nullptr;
  QLabel* message_ = nullptr;
  TEdit* ratioText_ = nullptr;
  std::array<TEdit*, 5> levels_{};  // AA normal, AA large, AAA normal, AAA large, non-text
  TEdit* sampleOnReference_ = nullptr;
  TEdit* referenceOnSample_ = nullptr;
  QGroupBox* formsBox_ = nullptr;
  TEdit* srgbText_ = nullptr;
  QCheckBox* srgbSwitch_ = nullptr;
  ElidedLabel* profileText_ = nullptr;
  KeptStrip* kept_ = nullptr;

  int zoom_ = FirstZoom;
  int sampleSize_ = FirstSample;
  Statistic statistic_ = Statistic::Mean;
  ScreenRegion region_;  // no pixels until the first reading
  TPoint position_;
  TColor pixel_ = -1;
  TColor sampled_ = -1;
  bool read_ = false;  // a first reading has come
  std::optional<Rgb8> reference_;
  bool closing_ = false;  // waiting for its last frame to land before it hides
  DisplayProfiles* profiles_ = nullptr;
  std::shared_ptr<const DisplayProfile> profile_;  // the last reading's monitor's; null without profiles
  bool srgbValues_ = false;
  SrgbValue srgb_;  // the sample's sRGB value
};

}  // namespace tintscope
