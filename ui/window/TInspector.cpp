#include "TInspector.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <memory>
#include <string>
#include <variant>

#include "ColorForms.h"
#include "Contrast.h"
#include "CopyMenu.h"
#include "DisplayProfiles.h"
#include "ElidedLabel.h"
#include "KeepNormalSize.h"
#include "KeptStrip.h"
#include "LastFrame.h"
#include "LoupeCells.h"
#include "ParseHexColor.h"
#include "PixelReadout.h"
#include "PlaceBeside.h"
#include "RepaintBatch.h"
#include "SampleSquare.h"
#include "ScaledPicture.h"
#include "TEdit.h"
#include "TShape.h"
#include "WindowFrame.h"

namespace tintscope {

// The magnified square: it paints the cells (at the tick's end, with the fields) and takes the
// wheel for the zoom. Where the window system enlarges pictures (ScaledPicture), it is a native
// window of its own that the program draws into itself, sending a pixel for each cell rather
// than zoom x zoom of them; Qt then paints it only into other devices (a grab).
class InspectorLoupe : public QWidget, public PaintsDirectly {
 public:
  explicit InspectorLoupe(TInspector& inspector) : QWidget(&inspector), inspector_(inspector) {
    setObjectName("InspectorLoupe");
    setFixedSize(TInspector::LoupeView, TInspector::LoupeView);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(QStringLiteral("Magnified pixels"));
    // It takes the focus by a click or Shift+Tab from the zoom, for the arrows' nudges (last in
    // the Tab order, see Build).
    setFocusPolicy(Qt::StrongFocus);
    if (ScaledPicturesOffered()) {
      // Alone: by default Qt makes a native widget's siblings native too, each field then a
      // window of its own. (Under a parent that is not native, Qt would leave the window where
      // the parent first was.)
      QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
      setAttribute(Qt::WA_NativeWindow);
      setAttribute(Qt::WA_PaintOnScreen);
    }
  }

  // Repaints only when what it would paint differs.
  void Show(const ScreenRegion& region, const LoupeLook& look) {
    if (region == region_ && look.Zoom == look_.Zoom && look.Outlined == look_.Outlined &&
        look.RingAgainst == look_.RingAgainst)
      return;
    region_ = region;
    look_ = look;
    if (!DrawsItself())
      RepaintBatch::Update(*this);
    else if (isVisible())
      Draw();
    if (QAccessible::isActive()) {
      QAccessibleEvent event(this, QAccessible::DescriptionChanged);
      QAccessible::updateAccessibility(&event);
    }
  }

  // (A native window that Qt paints after all takes Qt's flush to its own window.)
  bool PaintsAsItselfOn(const QPaintDevice&) override { return !testAttribute(Qt::WA_NativeWindow); }
  void PaintOn(QPainter& painter) override { Paint(painter); }

  QString Description() const {
    const int side = LoupeRegionSide(TInspector::LoupeView, look_.Zoom);
    return QStringLiteral("%1 by %1 pixels at %2x, the sampled %3 by %3 outlined")
        .arg(side)
        .arg(look_.Zoom)
        .arg(look_.Outlined);
  }

  QPaintEngine* paintEngine() const override { return DrawsItself() ? nullptr : QWidget::paintEngine(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    // Painted into a grab, a painter opens on this widget's redirection.
    if (DrawsItself() && !redirected(nullptr)) {
      Draw();
      return;
    }
    QPainter painter(this);
    Paint(painter);
  }

  void wheelEvent(QWheelEvent* event) override {
    // A notch is 120; touchpads send less at a time.
    wheel_ += event->angleDelta().y();
    const int steps = wheel_ / 120;
    wheel_ -= steps * 120;
    if (steps) inspector_.ZoomBy(steps);
    event->accept();
  }

 private:
  bool DrawsItself() const { return testAttribute(Qt::WA_PaintOnScreen); }

  void Paint(QPainter& painter) {
    if (!PaintLoupeCells(painter, devicePixelRatioF(), region_, look_)) painter.fillRect(rect(), palette().window());
  }

  // Onto the native window: the cells enlarged by the window system; at a ratio other than 1
  // (where cells fall on device pixels unevenly) Qt's painting of them, sent whole.
  void Draw() {
    const WId window = winId();
    if (!picture_ || pictureWindow_ != window) {
      picture_ = CreateScaledPicture(window);
      pictureWindow_ = window;
      if (!picture_) {
        // A pixel format it does not draw in: Qt paints it after all.
        setAttribute(Qt::WA_PaintOnScreen, false);
        update();
        return;
      }
    }
    const qreal ratio = devicePixelRatioF();
    if (ratio == 1 && ScaleLoupeCells(region_, look_, scaled_)) {
      picture_->Show(scaled_.Cells, scaled_.Side, scaled_.Side, look_.Zoom, scaled_.Origin, TInspector::LoupeView,
                     scaled_.Over);
      return;
    }
    const int side = qRound(TInspector::LoupeView * ratio);
    QImage painted(side, side, QImage::Format_RGB32);
    painted.setDevicePixelRatio(ratio);
    {
      QPainter painter(&painted);
      Paint(painter);
    }
    scaled_.Cells.resize(static_cast<std::size_t>(side) * side);
    for (int y = 0; y < side; ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(painted.constScanLine(y));
      std::copy(line, line + side, scaled_.Cells.begin() + static_cast<std::ptrdiff_t>(y) * side);
    }
    picture_->Show(scaled_.Cells, side, side, 1, 0, side, {});
  }

  TInspector& inspector_;
  ScreenRegion region_;
  LoupeLook look_{TInspector::LoupeView, TInspector::FirstZoom, TInspector::FirstSample, -1};
  int wheel_ = 0;
  std::unique_ptr<ScaledPicture> picture_;
  WId pictureWindow_ = 0;    // the native window picture_ draws on
  ScaledLoupeCells scaled_;  // kept for its vectors
};

namespace {

// Room left between the inspector and the window it opens beside.
constexpr int Gap = 8;

constexpr QLatin1StringView Pass("pass");
constexpr QLatin1StringView Fail("fail");

// A screen reader hears the inspector as a frame and the magnified square as an image whose
// description says what it shows; to Qt both are plain widgets ("filler").
class AccessibleLoupe : public QAccessibleWidget {
 public:
  explicit AccessibleLoupe(InspectorLoupe* loupe) : QAccessibleWidget(loupe, QAccessible::Graphic) {}
  QString text(QAccessible::Text t) const override {
    return t == QAccessible::Description ? static_cast<const InspectorLoupe*>(widget())->Description()
                                         : QAccessibleWidget::text(t);
  }
};

QAccessibleInterface* InspectorRoles(const QString&, QObject* object) {
  if (auto* window = dynamic_cast<TInspector*>(object)) return new QAccessibleWidget(window, QAccessible::Window);
  if (auto* loupe = dynamic_cast<InspectorLoupe*>(object)) return new AccessibleLoupe(loupe);
  return nullptr;
}

// Texts a field keeps laid out: a form's text under a moving pointer seldom comes back, and a
// value that holds still is the one kept.
constexpr qsizetype LaidOutKept = 8;

// A read-only field a screen reader knows by name; its text is the value, in the window's own
// font. On X11 a window of its own drawn from its panel and glyphs kept in the server (a form's
// text changes at every tick, and its pixels would go through the socket each time); elsewhere
// drawn as the main window's fields are, straight into the window at the tick's end.
TEdit* ValueField(QWidget* parent, const QString& name, int width) {
  auto* field = new TEdit(parent, name, LaidOutKept);
  field->setFont(QFont());
  field->DrawFromKeptPictures();
  field->setObjectName(name);
  field->setFixedWidth(width);
  return field;
}

// Qt moves a native window with its own widget, but not with a parent that is not native: the
// fields drawn on windows of their own are moved with their group boxes here.
void KeepNativeWindowsPlaced(QWidget& moved) {
  if (moved.internalWinId()) return;
  for (QWidget* child : moved.findChildren<QWidget*>()) {
    QWindow* window = child->windowHandle();
    if (window && child->internalWinId() && !child->isWindow())
      window->setGeometry(QRect(child->mapTo(child->nativeParentWidget(), QPoint()), child->size()));
  }
}

// Written only when it changes, and shown from its start, as the main window's fields are.
void Show(TEdit* field, QLatin1StringView text) {
  if (!field->Shows(text)) field->SetText(text);
}
void Show(TEdit* field, const std::string& text) {
  Show(field, QLatin1StringView(text.data(), static_cast<qsizetype>(text.size())));
}

// A field paints its background itself (it paints opaquely, so that a new value repaints it
// alone): in a group box, the colour the box paints around it, which the style may tint.
void TakeBoxBackground(QGroupBox& box) {
  QImage painted(box.size(), QImage::Format_RGB32);
  box.render(&painted, QPoint(), QRegion(), QWidget::DrawWindowBackground);
  for (TEdit* field : box.findChildren<TEdit*>(Qt::FindDirectChildrenOnly)) {
    const QRect place = field->geometry();
    const QRgb around = painted.pixel(place.topLeft());
    if (painted.pixel(place.bottomRight()) != around) continue;  // no one colour: left as it is
    // In a role of its own: the style draws the frame from the window's colour.
    QPalette palette = field->palette();
    palette.setColor(QPalette::AlternateBase, QColor::fromRgb(around));
    field->setPalette(palette);
    field->setBackgroundRole(QPalette::AlternateBase);
  }
}

QLabel* Caption(QWidget* parent, const QString& text, QWidget* buddy) {
  auto* label = new QLabel(text, parent);
  label->setBuddy(buddy);
  return label;
}

TShape* Swatch(QWidget* parent, const QString& name) {
  auto* swatch = new TShape(parent);
  swatch->setAccessibleName(name);
  swatch->setObjectName(name);
  swatch->setFixedSize(26, 21);
  return swatch;
}

QString SampleName(int n) { return n == 1 ? QStringLiteral("1 (the pixel)") : QStringLiteral("%1 x %1").arg(n); }

}  // namespace

TInspector::TInspector(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint),
      placement_(new BesideOwner(*this, Gap)) {
  static const bool rolesInstalled = (QAccessible::installFactory(InspectorRoles), true);
  (void)rolesInstalled;
  setObjectName("Inspector");
  setWindowTitle(QStringLiteral("Tintscope inspector"));
  setAttribute(Qt::WA_QuitOnClose, false);
  // Its long fields change a few glyphs at a time: only those go to the screen.
  RepaintBatch::SendOnlyChanges(*this);
  Build();
  ShowProfile();
  Refresh();
}

void TInspector::Build() {
  loupe_ = new InspectorLoupe(*this);

  // Beside the magnified square: the pixel, the sample, and how they are read.
  zoomBox_ = new QComboBox(this);
  zoomBox_->setAccessibleName(QStringLiteral("Zoom"));
  for (const int zoom : Zooms) zoomBox_->addItem(QStringLiteral("%1x").arg(zoom), zoom);
  sampleBox_ = new QComboBox(this);
  sampleBox_->setAccessibleName(QStringLiteral("Sample size"));
  for (int n = 1; n <= MaxSampleSize; n += 2) sampleBox_->addItem(SampleName(n), n);
  statisticBox_ = new QComboBox(this);
  statisticBox_->setAccessibleName(QStringLiteral("Sample statistic"));
  statisticBox_->addItem(QStringLiteral("mean"));
  statisticBox_->addItem(QStringLiteral("median"));
  pixelSwatch_ = Swatch(this, QStringLiteral("Pixel colour"));
  pixelText_ = ValueField(this, QStringLiteral("Pixel"), 80);
  positionText_ = ValueField(this, QStringLiteral("Position"), 80);
  sampleSwatch_ = Swatch(this, QStringLiteral("Sample colour"));
  sampleText_ = ValueField(this, QStringLiteral("Sample"), 80);

  auto* reading = new QGridLayout;
  reading->setVerticalSpacing(1);
  reading->addWidget(Caption(this, QStringLiteral("Pixel"), pixelText_), 0, 0);
  reading->addWidget(pixelSwatch_, 0, 1);
  reading->addWidget(pixelText_, 0, 2);
  reading->addWidget(positionText_, 1, 2);
  reading->addWidget(Caption(this, QStringLiteral("Sample"), sampleText_), 2, 0);
  reading->addWidget(sampleSwatch_, 2, 1);
  reading->addWidget(sampleText_, 2, 2);
  reading->addWidget(Caption(this, QStringLiteral("&Zoom"), zoomBox_), 3, 0);
  reading->addWidget(zoomBox_, 3, 1, 1, 2);
  reading->addWidget(Caption(this, QStringLiteral("&Sample"), sampleBox_), 4, 0);
  reading->addWidget(sampleBox_, 4, 1, 1, 2);
  reading->addWidget(Caption(this, QStringLiteral("S&tatistic"), statisticBox_), 5, 0);
  reading->addWidget(statisticBox_, 5, 1, 1, 2);
  // The sample as sRGB beside the values the display holds, the switch that gives the forms
  // one or the other, and the profile that tells them apart.
  srgbText_ = ValueField(this, QStringLiteral("Sample in sRGB"), 150);
  srgbSwitch_ = new QCheckBox(QStringLiteral("sRGB &values"), this);
  srgbSwitch_->setObjectName("SrgbValues");
  srgbSwitch_->setAccessibleName(QStringLiteral("sRGB values"));
  srgbSwitch_->setAccessibleDescription(QStringLiteral("The forms and the contrast of the sample's sRGB values"));
  connect(srgbSwitch_, &QCheckBox::toggled, this, [this](bool on) {
    SetSrgbValues(on);
    if (SrgbValuesToggled) SrgbValuesToggled(on);
  });
  // One line however long the profile's name and file: on Windows the file's whole path.
  profileText_ = new ElidedLabel(this);
  profileText_->setObjectName("ColourSpace");
  reading->addWidget(Caption(this, QStringLiteral("sRGB"), srgbText_), 6, 0);
  reading->addWidget(srgbText_, 6, 1, 1, 2);
  reading->addWidget(srgbSwitch_, 7, 0, 1, 3);

  auto* left = new QVBoxLayout;
  left->addWidget(loupe_, 0, Qt::AlignHCenter);
  left->addLayout(reading);
  left->addStretch(1);

  // Every form of the sampled colour, each with its Copy button.
  auto* formsBox = formsBox_ = new QGroupBox(QStringLiteral("Forms of the sample"), this);
  auto* formsGrid = new QGridLayout(formsBox);
  formsGrid->setVerticalSpacing(1);
  const std::span<const ColorFormInfo> forms = ColorForms();
  for (std::size_t i = 0; i < forms.size(); ++i) {
    const QString label = QString::fromLatin1(forms[i].Label);
    TEdit* field = ValueField(formsBox, label, 280);
    field->setToolTip(QString::fromLatin1(forms[i].Description) + QStringLiteral(": Enter copies it"));
    auto* copy = new QToolButton(formsBox);
    copy->setText(QStringLiteral("Copy"));
    copy->setAccessibleName(QStringLiteral("Copy ") + label);
    copy->setObjectName(QStringLiteral("Copy ") + label);
    // Enter in the field copies it; the buttons stay out of the Tab order, for the mouse.
    copy->setFocusPolicy(Qt::NoFocus);
    connect(copy, &QToolButton::clicked, this, [this, i] { CopyForm(i); });
    const int row = static_cast<int>(i);
    formsGrid->addWidget(Caption(formsBox, label, field), row, 0);
    formsGrid->addWidget(field, row, 1);
    formsGrid->addWidget(copy, row, 2);
    field->installEventFilter(this);
    forms_.push_back(field);
  }
  // Under the forms, what they are of: the profile that tells the display's values from sRGB.
  // (Here rather than across the window: the window must fit below the main one on a screen
  // 768 pixels high.)
  formsGrid->addWidget(profileText_, static_cast<int>(forms.size()), 0, 1, 3);

  // The reference, and the sample's contrast against it.
  auto* contrastBox = new QGroupBox(QStringLiteral("Contrast with the reference"), this);
  auto* contrast = new QGridLayout(contrastBox);
  contrast->setVerticalSpacing(0);
  referenceSwatch_ = Swatch(contrastBox, QStringLiteral("Reference colour"));
  referenceField_ = new QLineEdit(contrastBox);
  referenceField_->setObjectName("Reference");
  referenceField_->setAccessibleName(QStringLiteral("Reference"));
  referenceField_->setPlaceholderText(QStringLiteral("#RRGGBB"));
  referenceField_->setMaxLength(64);
  referenceField_->setFixedWidth(90);
  referenceField_->installEventFilter(this);
  auto* set = new QPushButton(QStringLiteral("Appl&y"), contrastBox);
  set->setObjectName("SetReference");
  set->setAccessibleName(QStringLiteral("Set the typed reference"));
  connect(set, &QPushButton::clicked, this, [this] { SetReferenceText(referenceField_->text()); });
  auto* fromSample = new QPushButton(QStringLiteral("From the &readout"), contrastBox);
  fromSample->setObjectName("ReferenceFromReadout");
  fromSample->setAccessibleName(QStringLiteral("Reference from the readout"));
  connect(fromSample, &QPushButton::clicked, this, [this] { UseSampleAsReference(); });
  message_ = new QLabel(contrastBox);
  message_->setObjectName("Message");
  message_->setWordWrap(true);

  ratioText_ = ValueField(contrastBox, QStringLiteral("WCAG 2 contrast ratio"), 70);
  const char* levelNames[] = {"AA normal text (4.5:1)", "AA large text (3:1)", "AAA normal text (7:1)",
                              "AAA large text (4.5:1)", "Non-text (3:1)"};
  for (std::size_t i = 0; i < levels_.size(); ++i) levels_[i] = ValueField(contrastBox, QString::fromLatin1(levelNames[i]), 40);
  sampleOnReference_ = ValueField(contrastBox, QStringLiteral("APCA, sample text on the reference"), 70);
  referenceOnSample_ = ValueField(contrastBox, QStringLiteral("APCA, reference text on the sample"), 70);

  auto* referenceRow = new QHBoxLayout;
  referenceRow->addWidget(Caption(contrastBox, QStringLiteral("R&eference"), referenceField_));
  referenceRow->addWidget(referenceSwatch_);
  referenceRow->addWidget(referenceField_);
  referenceRow->addWidget(set);
  referenceRow->addWidget(fromSample);
  referenceRow->addStretch(1);
  // What became of a typed reference, in the row's free end rather than a line of its own.
  referenceRow->addWidget(message_, 1);
  contrast->addLayout(referenceRow, 0, 0, 1, 6);
  // One row of captions over one row of values: the ratio and its levels, then APCA's Lc both
  // ways round.
  const char* levelCaptions[] = {"AA normal", "AA large", "AAA normal", "AAA large", "Non-text"};
  auto* figures = new QGridLayout;
  figures->setVerticalSpacing(0);
  figures->setHorizontalSpacing(10);
  figures->addWidget(Caption(contrastBox, QStringLiteral("WCAG 2 ratio"), ratioText_), 0, 0);
  figures->addWidget(ratioText_, 1, 0);
  for (std::size_t i = 0; i < levels_.size(); ++i) {
    const int column = static_cast<int>(i) + 1;
    figures->addWidget(Caption(contrastBox, QString::fromLatin1(levelCaptions[i]), levels_[i]), 0, column);
    figures->addWidget(levels_[i], 1, column);
  }
  figures->addWidget(Caption(contrastBox, QStringLiteral("APCA sample on ref."), sampleOnReference_), 0, 6);
  figures->addWidget(sampleOnReference_, 1, 6);
  figures->addWidget(Caption(contrastBox, QStringLiteral("ref. on sample"), referenceOnSample_), 0, 7);
  figures->addWidget(referenceOnSample_, 1, 7);
  contrast->addLayout(figures, 1, 0, 1, 6);

  auto* top = new QHBoxLayout;
  top->addLayout(left);
  top->addWidget(formsBox, 1);
  // The kept colours, to pick a reference from, beside the forms.
  BuildKept(*top);
  // Rows, margins and spacing kept tight: framed by a window manager, the window must still
  // fit below the main window on a screen 768 pixels high.
  auto* whole = new QVBoxLayout(this);
  whole->setContentsMargins(6, 4, 6, 4);
  whole->setSpacing(2);
  whole->addLayout(top);
  whole->addWidget(contrastBox);
  whole->setSizeConstraint(QLayout::SetFixedSize);
  whole->activate();
  TakeBoxBackground(*formsBox);
  TakeBoxBackground(*contrastBox);

  zoomBox_->setCurrentIndex(static_cast<int>(std::find(Zooms.begin(), Zooms.end(), zoom_) - Zooms.begin()));
  connect(zoomBox_, &QComboBox::currentIndexChanged, this,
          [this](int index) { SetZoom(Zooms[static_cast<std::size_t>(std::max(0, index))]); });
  connect(sampleBox_, &QComboBox::currentIndexChanged, this, [this](int index) { SetSampleSize(2 * index + 1); });
  connect(statisticBox_, &QComboBox::currentIndexChanged, this,
          [this](int index) { SetStatistic(index == 1 ? Statistic::Median : Statistic::Mean); });

  // Tab: the settings, the forms, the reference.
  std::vector<QWidget*> order{zoomBox_,   sampleBox_, statisticBox_, srgbSwitch_,
                              pixelText_, positionText_, sampleText_,  srgbText_};
  order.insert(order.end(), forms_.begin(), forms_.end());
  const std::vector<QWidget*> keptOrder = kept_->TabOrder();
  order.insert(order.end(), keptOrder.begin(), keptOrder.end());
  order.insert(order.end(), {referenceField_, set, fromSample, ratioText_});
  order.insert(order.end(), levels_.begin(), levels_.end());
  order.insert(order.end(), {sampleOnReference_, referenceOnSample_});
  // The magnified view last, Shift+Tab from the zoom reaching it (for the arrows' nudges);
  // the window's first focus is the zoom's all the same.
  order.push_back(loupe_);
  for (std::size_t i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
  zoomBox_->setFocus();
}

void TInspector::Open(bool activate) {
  setAttribute(Qt::WA_ShowWithoutActivating, !activate);
  if (!isVisible()) placement_->Show();
  if (activate) {
    raise();
    activateWindow();
    zoomBox_->setFocus(Qt::ActiveWindowFocusReason);
  }
}

int TInspector::RegionSide() const { return std::max(LoupeRegionSide(LoupeView, zoom_), sampleSize_); }

void TInspector::ShowReading(const ScreenSample& sample, const ScreenRegion& region) {
  if (closing_) return;
  position_ = sample.Position;
  pixel_ = sample.Color;
  region_ = region;
  read_ = true;
  // No request to the system unless it said the profiles changed: cheap at every tick.
  if (profiles_) {
    std::shared_ptr<const DisplayProfile> profile = profiles_->ProfileAt(position_);
    if (profile != profile_) {
      profile_ = std::move(profile);
      ShowProfile();
    }
  }
  Refresh();
}

void TInspector::UseProfiles(DisplayProfiles* profiles) {
  profiles_ = profiles;
  profile_ = profiles_ && read_ ? profiles_->ProfileAt(position_) : nullptr;
  ShowProfile();
  Refresh();
}

void TInspector::SetSrgbValues(bool on) {
  if (on == srgbValues_) return;
  srgbValues_ = on;
  srgbSwitch_->setChecked(on);
  formsBox_->setTitle(on ? QStringLiteral("Forms of the sample in sRGB") : QStringLiteral("Forms of the sample"));
  Refresh();
}

QString TInspector::SrgbText() const { return srgbText_->Text(); }

QString TInspector::ProfileText() const { return profileText_->Text(); }

void TInspector::ShowProfile() {
  const DisplayProfile* profile = profile_.get();
  QString text;
  if (!profile || profile->Source.empty()) {
    text = QStringLiteral("This monitor has no colour profile: its values are sRGB");
  } else {
    const QString source = QString::fromStdString(profile->Source);
    const QString name = profile->Description.empty() ? QStringLiteral("with no description")
                                                      : QStringLiteral("\u201C%1\u201D").arg(QString::fromStdString(profile->Description));
    if (!profile->Problem.empty())
      text = QStringLiteral("This monitor's profile (from %1) cannot be used: %2; its values are taken as sRGB")
                 .arg(source, QString::fromStdString(profile->Problem));
    else if (profile->Conversion->IsIdentity())
      text = QStringLiteral("Profile %1, from %2: sRGB, so its values are sRGB").arg(name, source);
    else
      text = QStringLiteral("Profile %1, from %2; sRGB relative colorimetric").arg(name, source);
  }
  profileText_->SetText(text);
}

void TInspector::SetZoom(int zoom) {
  if (zoom == zoom_ || std::find(Zooms.begin(), Zooms.end(), zoom) == Zooms.end()) return;
  const int before = RegionSide();
  zoom_ = zoom;
  zoomBox_->setCurrentIndex(static_cast<int>(std::find(Zooms.begin(), Zooms.end(), zoom) - Zooms.begin()));
  if (RegionSide() != before && SquareWanted) SquareWanted();
  Refresh();
}

void TInspector::ZoomBy(int steps) {
  const auto at = std::find(Zooms.begin(), Zooms.end(), zoom_) - Zooms.begin();
  const auto to = std::clamp<std::ptrdiff_t>(at + steps, 0, static_cast<std::ptrdiff_t>(Zooms.size()) - 1);
  SetZoom(Zooms[static_cast<std::size_t>(to)]);
}

void TInspector::SetSampleSize(int n) {
  if (n == sampleSize_ || !IsSampleSize(n)) return;
  const int before = RegionSide();
  sampleSize_ = n;
  sampleBox_->setCurrentIndex(n / 2);
  if (RegionSide() != before && SquareWanted) SquareWanted();
  Refresh();
}

void TInspector::SetStatistic(Statistic statistic) {
  if (statistic == statistic_) return;
  statistic_ = statistic;
  statisticBox_->setCurrentIndex(statistic == Statistic::Median ? 1 : 0);
  Refresh();
}

void TInspector::Refresh() {
  if (!read_) return;
  // A square read before the sample grew keeps the last sample until one wide enough comes.
  if (region_.Size >= sampleSize_ &&
      region_.Pixels.size() == static_cast<std::size_t>(region_.Size) * static_cast<std::size_t>(region_.Size)) {
    if (sampleSize_ == 1) {
      sampled_ = pixel_;
    } else {
      const SquareSample square = SampleSquare(region_, sampleSize_);
      sampled_ = statistic_ == Statistic::Mean ? square.Mean : square.Median;
    }
  }
  loupe_->Show(region_, LoupeLook{LoupeView, zoom_, sampleSize_, sampled_});

  pixelSwatch_->SetBrushColor(pixel_ < 0 ? 0 : pixel_);
  Show(pixelText_, FormatColor(pixel_).Hash);
  Show(positionText_, std::to_string(position_.X) + ", " + std::to_string(position_.Y));
  sampleSwatch_->SetBrushColor(sampled_ < 0 ? 0 : sampled_);
  Show(sampleText_, FormatColor(sampled_).Hash);
  // The one conversion a reading takes: the sample, through its monitor's profile.
  if (sampled_ >= 0) {
    srgb_ = (profile_ ? *profile_->Conversion : IdentityConversion()).ToSrgb(RgbOf(sampled_));
    const std::string hex = FormatColor(PixelOf(srgb_.Color)).Hash;
    Show(srgbText_, srgb_.OutOfGamut ? hex + ", outside sRGB" : hex);
  } else {
    Show(srgbText_, QLatin1StringView());
  }
  const TColor shown = ShownColor();
  const std::span<const ColorFormInfo> forms = ColorForms();
  for (std::size_t i = 0; i < forms.size(); ++i) Show(forms_[i], ColorFormText(forms[i].Form, shown));
  ShowContrast();
}

void TInspector::ShowContrast() {
  if (!reference_ || !read_) {
    for (TEdit* field : {ratioText_, sampleOnReference_, referenceOnSample_}) Show(field, QLatin1StringView());
    for (TEdit* field : levels_) Show(field, QLatin1StringView());
    return;
  }
  const ContrastReport report = ContrastAgainst(RgbOf(ShownColor()), *reference_);
  Show(ratioText_, ContrastRatioText(report.Ratio));
  const bool met[] = {report.Levels.AaNormalText, report.Levels.AaLargeText, report.Levels.AaaNormalText,
                      report.Levels.AaaLargeText, report.Levels.NonText};
  for (std::size_t i = 0; i < levels_.size(); ++i) Show(levels_[i], met[i] ? Pass : Fail);
  Show(sampleOnReference_, ApcaText(report.SampleOnReference));
  Show(referenceOnSample_, ApcaText(report.ReferenceOnSample));
}

void TInspector::UseSampleAsReference() {
  if (!read_) {
    Say(QStringLiteral("Nothing read yet to take as the reference"));
    return;
  }
  reference_ = RgbOf(ShownColor());
  const QString hex = QString::fromLatin1(FormatColor(PixelOf(*reference_)).Hash);
  referenceField_->setText(hex);
  referenceSwatch_->SetBrushColor(PixelOf(*reference_));
  Say(QStringLiteral("Reference %1, from the readout").arg(hex));
  ShowContrast();
}

bool TInspector::SetReferenceText(const QString& text) {
  const QByteArray typed = text.trimmed().toLatin1();
  const auto parsed = ParseHexColor(std::string_view(typed.constData(), static_cast<std::size_t>(typed.size())));
  if (const auto* why = std::get_if<std::string>(&parsed)) {
    Say(typed.isEmpty() ? QStringLiteral("Type a reference colour: #RRGGBB or #RGB") : QString::fromLatin1(*why));
    return false;
  }
  reference_ = std::get<Rgb8>(parsed);
  const QString hex = QString::fromLatin1(FormatColor(PixelOf(*reference_)).Hash);
  referenceSwatch_->SetBrushColor(PixelOf(*reference_));
  Say(QStringLiteral("Reference %1").arg(hex));
  ShowContrast();
  return true;
}

QString TInspector::Message() const { return message_->text(); }

// A label tells a listening screen reader of its new text itself.
void TInspector::Say(const QString& message) { message_->setText(message); }

void TInspector::CopyForm(std::size_t i) {
  if (i >= forms_.size() || !read_) return;
  const QString text = forms_[i]->Text();
  CopyText(text);
  Say(QStringLiteral("Copied %1").arg(text));
}

QString TInspector::FormText(std::size_t i) const { return i < forms_.size() ? forms_[i]->Text() : QString(); }

bool TInspector::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Move && watched->isWidgetType())
    KeepNativeWindowsPlaced(*static_cast<QWidget*>(watched));
  if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  const auto& key = static_cast<const QKeyEvent&>(*event);
  if (watched == kept_->List()) return false;  // the kept list's keys are its own
  // A menu of the inspector's (the palette's formats) is a window of its own: its keys walk it.
  if (const auto* widget = qobject_cast<const QWidget*>(watched); widget && widget->isWindow()) return false;
  const Qt::KeyboardModifiers modifiers = key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  if (modifiers != Qt::NoModifier) return false;
  if (KeepOrNudgeKey(watched, key)) return true;
  const bool typing = watched == referenceField_;
  if (typing) {
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) {
      SetReferenceText(referenceField_->text());
      return true;
    }
    return false;
  }
  switch (key.key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
      ZoomBy(1);
      return true;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
      ZoomBy(-1);
      return true;
    case Qt::Key_R:
      UseSampleAsReference();
      return true;
    default:
      break;
  }
  const auto form = std::find(forms_.begin(), forms_.end(), watched);
  if (form == forms_.end()) return false;
  const auto i = static_cast<std::size_t>(form - forms_.begin());
  switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      CopyForm(i);
      return true;
    case Qt::Key_Up:
      if (i > 0) forms_[i - 1]->setFocus(Qt::TabFocusReason);
      return true;
    case Qt::Key_Down:
      if (i + 1 < forms_.size()) forms_[i + 1]->setFocus(Qt::TabFocusReason);
      return true;
    default:
      return false;
  }
}

bool TInspector::event(QEvent* event) {
  // Neither resized nor maximised: told to the window manager once the native window is made,
  // before it is mapped.
  if (event->type() == QEvent::WinIdChange && internalWinId()) MarkFixedSizeWindow(internalWinId());
  return QWidget::event(event);
}

void TInspector::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TInspector::closeEvent(QCloseEvent* event) {
  // What it shows stays as it is until it has gone, the main window's ticks notwithstanding.
  closing_ = true;
  LetLastFrameLand(*this);
  closing_ = false;
  QWidget::closeEvent(event);
}

void TInspector::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) KeepNormalSize(*this);
}

}  // namespace tintscope
