#include "MainU.h"

#include <QCloseEvent>
#include <QContextMenuEvent>

#include <algorithm>
#include <optional>
#include <utility>

#include "AboutInfo.h"
#include "AccessibleRoles.h"
#include "CopyMenu.h"
#include "DisplayProfiles.h"
#include "ErrorHook.h"
#include "InputBox.h"
#include "KeepNormalSize.h"
#include "KeyboardDispatcher.h"
#include "LastFrame.h"
#include "MessageDialog.h"
#include "ParseInterval.h"
#include "KeptStrip.h"
#include "PixelReadout.h"
#include "PointerNudge.h"
#include "ReadScreenPixel.h"
#include "RepaintBatch.h"
#include "SampleTick.h"
#include "TButton.h"
#include "TEdit.h"
#include "TGroupBox.h"
#include "TLabel.h"
#include "TInspector.h"
#include "TLoupe.h"
#include "TShape.h"
#include "TTimer.h"

namespace tintscope {

namespace {

const QString Title = QStringLiteral("Tintscope v1.0");

// Ticks in a row that read what the window shows before the timer rests: at the first interval,
// a tenth of a second with the pointer and the colour under it still.
constexpr int SameTicksBeforeRest = 10;

QFont WindowFont() {
  // Designed for MS Sans Serif at 11 pixels; the others keep close metrics where it is absent.
  QFont font;
  font.setFamilies({"MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans", "Arimo", "DejaVu Sans"});
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(11);
  return font;
}

template <typename T, typename... Args>
T* Place(const char* name, QWidget* parent, int left, int top, int width, int height, Args&&... args) {
  T* control = new T(parent, std::forward<Args>(args)...);
  control->setObjectName(name);
  control->setGeometry(left, top, width, height);
  return control;
}

}  // namespace

TForm1::TForm1(ScreenSource& screen) : QWidget(nullptr), screen_(screen) {
  InstallAccessibleRoles();
  setObjectName("Form1");
  setWindowTitle(Title);
  // A single, thin border that does not size (the last flag is read on Windows only).
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(305, 135);
  move(327, 107);
  setFont(WindowFont());
  QPalette buttonFace = palette();
  buttonFace.setColor(QPalette::Window, buttonFace.color(QPalette::Button));
  setPalette(buttonFace);
  setAutoFillBackground(true);

  CreateComponents();
  BindHandlers();
  RunHandler([this] { FormCreate(this); });
}

TForm1::~TForm1() = default;

void TForm1::CreateComponents() {
  Button1 = Place<TButton>("Button1", this, 220, 105, 75, 25, "&Close");
  GroupBox1 = Place<TGroupBox>("GroupBox1", this, 5, 5, 296, 91, " Result ");
  Label2 = Place<TLabel>("Label2", GroupBox1, 25, 23, 8, 13, "&R");
  Label3 = Place<TLabel>("Label3", GroupBox1, 105, 23, 8, 13, "&G");
  Label4 = Place<TLabel>("Label4", GroupBox1, 183, 23, 8, 13, "&B");
  Label6 = Place<TLabel>("Label6", GroupBox1, 25, 58, 7, 13, "&X");
  Label7 = Place<TLabel>("Label7", GroupBox1, 105, 58, 7, 13, "&Y");
  Shape1 = Place<TShape>("Shape1", GroupBox1, 240, 20, 26, 21);
  Label8 = Place<TLabel>("Label8", GroupBox1, 175, 58, 19, 13, "&Hex");
  Edit1 = Place<TEdit>("Edit1", GroupBox1, 40, 20, 26, 21, "Red");
  Edit2 = Place<TEdit>("Edit2", GroupBox1, 120, 20, 26, 21, "Green");
  Edit3 = Place<TEdit>("Edit3", GroupBox1, 200, 20, 27, 21, "Blue");
  Edit5 = Place<TEdit>("Edit5", GroupBox1, 40, 55, 31, 21, "X");
  Edit6 = Place<TEdit>("Edit6", GroupBox1, 120, 55, 31, 21, "Y");
  Edit7 = Place<TEdit>("Edit7", GroupBox1, 200, 55, 66, 21, "Hex");
  Button4 = Place<TButton>("Button4", this, 172, 105, 41, 25, "&About");
  Button2 = Place<TButton>("Button2", this, 10, 105, 76, 25, "&Pause");
  Button3 = Place<TButton>("Button3", this, 95, 105, 66, 25, "&Set refresh");

  Label2->SetFocusControl(Edit1);
  Label3->SetFocusControl(Edit2);
  Label4->SetFocusControl(Edit3);
  Label6->SetFocusControl(Edit5);
  Label7->SetFocusControl(Edit6);
  Button2->setDefault(true);  // drawn as the default: Enter clicks it when no button has the focus

  GroupBox1->setFocus();
  const std::vector<QWidget*> tabOrder{Edit1, Edit2, Edit3, Edit5, Edit6, Edit7, Button2, Button3, Button4, Button1};
  for (std::size_t i = 0; i + 1 < tabOrder.size(); ++i) setTabOrder(tabOrder[i], tabOrder[i + 1]);

  keyboard_ = new KeyboardDispatcher(this);
  keyboard_->AcceleratorControls = {Button1, Label2, Label3, Label4, Label6, Label7, Label8, Button4, Button2, Button3};
  keyboard_->TabOrder = tabOrder;
  // Letters no control of the window takes: the inspector, by I alone outside a field or Alt+I,
  // and keeping the colour shown, by K.
  keyboard_->Commands = {{QChar(u'I'), [this] { OpenInspector(true); }}, {QChar(u'K'), [this] { KeepShown(false); }}};
  keyboard_->DefaultButton = Button2;
  keyboard_->CancelButton = Button1;
  keyboard_->Watch(this);

  Events1 = new TApplicationEvents(this);
  Events1->setObjectName("Events1");
  Timer1 = new TTimer(this);
  Timer1->setObjectName("Timer1");
}

void TForm1::BindHandlers() {
  const auto bind = [this](TButton* button, void (TForm1::*handler)(QObject*)) {
    connect(button, &QPushButton::clicked, this, [this, button, handler] { RunHandler([&] { (this->*handler)(button); }); });
  };
  bind(Button1, &TForm1::Button1Click);
  bind(Button2, &TForm1::Button2Click);
  bind(Button3, &TForm1::Button3Click);
  bind(Button4, &TForm1::Button4Click);
  // Ticking starts once the interval and the handler are set.
  RunHandler([this] {
    Timer1->SetInterval(10);
    Timer1->SetOnTimer([this](QObject* sender) { Timer1Timer(sender); });
  });
}

void TForm1::FormCreate(QObject*) {
  // The application title is what the taskbar shows: under X11 that is the main window's own
  // title, which already reads Title. Qt's application display name is not used for it, as Qt
  // appends that name to every other window's title ("Information — Tintscope v1.0").
  Timer1Timer(this);
}

void TForm1::Timer1Timer(QObject*) {
  // The loupe's and the inspector's pixels come in the same tick, through the same context, in
  // one square wide enough for both; with both closed the tick reads nothing more. What the
  // tick changes is painted as it ends, in one pass.
  const RepaintBatch repaints;
  const bool loupeOpen = loupe_ && loupe_->isVisible();
  const bool inspectorOpen = inspector_ && inspector_->isVisible();
  const std::int32_t side = inspectorOpen ? std::max(inspector_->RegionSide(), loupeOpen ? ScreenRegion::Side : 1)
                                          : ScreenRegion::Side;
  const std::optional<ScreenSample> previous = std::exchange(lastSample_, std::nullopt);
  const std::optional<ScreenSample> read =
      RunSampleTick(screen_, *this, loupeOpen || inspectorOpen ? &loupeRegion_ : nullptr, side);
  // A source still starting has nothing to show yet: the tick ends here, as on a failed read.
  if (!read) return;
  const ScreenSample sample = *read;
  lastSample_ = sample;
  shownPosition_ = sample.Position;
  shownColor_ = sample.Color;
  if (loupeOpen) loupe_->ShowRegion(loupeRegion_);
  if (inspectorOpen) inspector_->ShowReading(sample, loupeRegion_);

  // A tick that reads what the window already shows writes nothing. Once the pointer has rested
  // on the same colour for a while, the timer rests too: its checks read the screen off this
  // thread, which sleeps until one finds something else to show (no tick runs meanwhile, so the
  // two never read at once). The loupe and the inspector show more than the one pixel, so they
  // keep the ticks going.
  sameTicks_ = sample == previous ? sameTicks_ + 1 : 0;
  if (sameTicks_ >= SameTicksBeforeRest && !loupeOpen && !inspectorOpen && screen_.ReadsFromAnyThread())
    Timer1->Rest([&screen = screen_, sample] { return ReadScreenPixel(screen) != sample; });
}

void TForm1::OpenLoupe() {
  if (!loupe_) loupe_ = new TLoupe(this);
  if (loupe_->isVisible()) return;
  // The screen is read here and by every tick from now on.
  RunHandler([this] { Timer1->EndRest(); });
  // Paused or not, it opens on the pixels around the position shown; a failed read leaves
  // it as it was, and the next tick fills it.
  RunHandler([this] {
    loupeRegion_ = ReadScreenRegion(screen_, shownPosition_);
    loupe_->ShowRegion(loupeRegion_);
  });
  loupe_->Open();
}

TInspector& TForm1::MadeInspector() {
  if (!inspector_) {
    inspector_ = new TInspector(this);
    // A zoom or a sample that needs another square reads it at once, paused or not.
    inspector_->SquareWanted = [this] { ReadForInspector(); };
    inspector_->UseProfiles(profiles_);
    inspector_->SetSrgbValues(srgbValues_);
    inspector_->SrgbValuesToggled = [this](bool on) { srgbValues_ = on; };
    SetPointerNudge(nudge_);
  }
  return *inspector_;
}

void TForm1::OpenInspector(bool activate) {
  MadeInspector();
  if (!inspector_->isVisible()) {
    RunHandler([this] { Timer1->EndRest(); });
    // Paused or not, it opens on the pixel shown and the pixels around it; a failed read
    // leaves it as it was, and the next tick fills it.
    ReadForInspector();
  }
  inspector_->Open(activate);
}

void TForm1::UseDisplayProfiles(DisplayProfiles* profiles) {
  profiles_ = profiles;
  if (inspector_) inspector_->UseProfiles(profiles);
}

void TForm1::SetSrgbValues(bool on) {
  srgbValues_ = on;
  if (inspector_) inspector_->SetSrgbValues(on);
}

void TForm1::ReadForInspector() {
  RunHandler([this] {
    const ScreenRegion region = ReadScreenRegion(screen_, shownPosition_, inspector_->RegionSide());
    inspector_->ShowReading(ScreenSample{shownPosition_, region.Around(0, 0)}, region);
  });
}

std::optional<QString> TForm1::KeepShown(bool copy) {
  // Until a first good tick there is nothing shown to keep.
  if (Edit7->Text().isEmpty()) return std::nullopt;
  const std::optional<KeptColor> kept =
      MadeInspector().Kept()->Keep(ScreenSample{shownPosition_, shownColor_}, shownColor_);
  if (!kept) return std::nullopt;
  const QString hash = QString::fromStdString(FormatColor(kept->Sample.Color).Hash);
  if (copy) CopyText(hash);
  return hash;
}

void TForm1::SetPointerNudge(PointerNudge* nudge) {
  nudge_ = nudge;
  if (!inspector_) return;
  if (nudge_ && nudge_->Unavailable().empty())
    inspector_->NudgeWanted = [this](int dx, int dy) { nudge_->Move(dx, dy); };
  else
    inspector_->NudgeWanted = nullptr;
}

void TForm1::contextMenuEvent(QContextMenuEvent* event) {
  // The values shown as the menu opens: ticks go on while it is open.
  QStringList fields;
  for (const TEdit* field : {Edit1, Edit2, Edit3, Edit5, Edit6, Edit7}) fields << field->Text();
  // Until a first good tick there is no colour to copy (the swatch's white is no reading).
  CopyMenuValues values{Shape1->BrushColor(), fields, !Edit7->Text().isEmpty(), std::nullopt, [this] { KeepShown(false); }};
  if (values.Shown && profiles_)
    if (const auto profile = profiles_->ProfileAt(shownPosition_); !profile->Conversion->IsIdentity())
      values.Srgb = ToSrgbPixel(*profile->Conversion, values.Color);
  const SwitchItem srgbValues{srgbValues_, [this](bool on) { SetSrgbValues(on); }};
  const CompanionItem inspector{inspector_ && inspector_->isVisible(), [this](bool open) {
                                  if (open)
                                    OpenInspector(true);
                                  else if (inspector_)
                                    inspector_->close();
                                }};
  const CompanionItem loupe{loupe_ && loupe_->isVisible(), [this](bool open) {
                              if (open)
                                OpenLoupe();
                              else if (loupe_)
                                loupe_->close();
                            }};
  ExecCopyMenu(*this, event->globalPos(), values, srgbValues, inspector, loupe);
}

void TForm1::closeEvent(QCloseEvent* event) {
  // The program ends with its main window, the loupe with it. Nothing changes on them any more,
  // so that each can go once its last frame has landed.
  Timer1->SetEnabled(false);
  if (loupe_) loupe_->close();
  if (inspector_) inspector_->close();
  LetLastFrameLand(*this);
  QWidget::closeEvent(event);
}

void TForm1::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) KeepNormalSize(*this);
}

void TForm1::Button1Click(QObject*) { close(); }

void TForm1::Button2Click(QObject*) {
  if (Timer1->Enabled()) {
    Timer1->SetEnabled(false);
    Button2->SetCaption("&Start");
  } else {
    Timer1->SetEnabled(true);
    Button2->SetCaption("&Pause");
  }
}

void TForm1::Button3Click(QObject*) {
  const QString current = QString::number(Timer1->Interval());
  const QString text = InputBox(this, Title, "Enter new refresh rate (ms):", current);
  if (text == current) return;
  const QByteArray latin1 = text.toLatin1();
  const std::int32_t parsed = ParseInterval(std::string_view(latin1.constData(), static_cast<std::size_t>(latin1.size())),
                                            static_cast<std::int32_t>(Timer1->Interval()));
  Timer1->SetInterval(static_cast<std::uint32_t>(parsed));
}

void TForm1::Button4Click(QObject*) {
  ShowInformation(this, QStringLiteral("Programmer: " TINTSCOPE_ABOUT_PROGRAMMER "\r\nCountry: " TINTSCOPE_ABOUT_COUNTRY
                                 "\r\nE-mail: " TINTSCOPE_ABOUT_EMAIL));
}

TEdit* TForm1::Field(TextSlot slot) const {
  switch (slot) {
    case TextSlot::Red: return Edit1;
    case TextSlot::Green: return Edit2;
    case TextSlot::Blue: return Edit3;
    case TextSlot::X: return Edit5;
    case TextSlot::Y: return Edit6;
    case TextSlot::Hex: return Edit7;
  }
  return Edit7;
}

TColor TForm1::SwatchColor() const { return Shape1->BrushColor(); }

void TForm1::SetSwatchColor(TColor color) { Shape1->SetBrushColor(color); }

bool TForm1::Shows(TextSlot slot, std::string_view text) const {
  return Field(slot)->Shows(QLatin1StringView(text.data(), static_cast<qsizetype>(text.size())));
}

void TForm1::SetText(TextSlot slot, std::string_view text) {
  Field(slot)->SetText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
}

}  // namespace tintscope
