// The inspector and the copy menu on a monitor with a Display P3 profile on the root window:
// the forms as the display holds the sample or as sRGB by one switch (checked against the
// profile's own conversion), the word for a colour outside sRGB, the copy menu's sRGB item
// sharing that switch, and a monitor without a profile, or with an sRGB one, whose values are
// said to be sRGB and which the switch leaves as they are. The main window's fields show the
// pixel's own values throughout.

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

#include "ColorForms.h"
#include "IccProfile.h"
#include "PixelReadout.h"
#include "TEdit.h"
#include "TInspector.h"
#include "TestProfiles.h"
#include "UiFixture.h"
#include "X11DisplayProfiles.h"

namespace tintscope::test {
namespace {

QString Hex(TColor color) { return QString::fromStdString(FormatColor(color).Hash); }

class InspectorSrgbTest : public WindowTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SetRootProfile(Server().DisplayName(), "_ICC_PROFILE", DisplayP3Profile()));
    profiles_ = std::make_unique<X11DisplayProfiles>(Server().DisplayName().c_str());
    WindowTest::SetUp();
    form_->UseDisplayProfiles(profiles_.get());
  }
  void TearDown() override {
    WindowTest::TearDown();
    profiles_.reset();
    SetRootProfile(Server().DisplayName(), "_ICC_PROFILE", {});
  }

  TInspector& Inspector() { return *form_->Inspector(); }
  // The fields show their values at once, and hand them to Qt's line edit when it asks: read
  // what they show.
  const TEdit* Form(ColorForm form) {
    const std::span<const ColorFormInfo> forms = ColorForms();
    for (const ColorFormInfo& info : forms)
      if (info.Form == form) return Inspector().findChild<TEdit*>(QString::fromStdString(std::string(info.Label)));
    return nullptr;
  }
  QCheckBox* Switch() { return Inspector().findChild<QCheckBox*>("SrgbValues"); }

  // Opens it with its key and waits until the server has given it the keyboard.
  void OpenFocused() {
    ASSERT_TRUE(PressKeys("i"));
    ASSERT_NE(form_->Inspector(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_->Inspector()));
    ASSERT_TRUE(FocusOnServer(*form_->Inspector()));
    QTest::qWait(1);
  }

  // Opens the copy menu as a right click on the swatch would; lists its items (caption and
  // checked state) and, when one has the caption choose, chooses it.
  std::vector<std::pair<QString, bool>> CopyMenu(const QString& choose = {}) {
    std::vector<std::pair<QString, bool>> items;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) return;
      poll.stop();
      QAction* chosen = nullptr;
      for (QAction* action : menu->actions()) {
        if (action->isSeparator()) continue;
        items.emplace_back(action->text(), action->isChecked());
        if (action->text() == choose) chosen = action;
      }
      if (chosen)
        chosen->trigger();
      menu->close();
    });
    poll.start(5);
    const QPoint centre = form_->Shape1->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, centre, form_->Shape1->mapToGlobal(centre));
    QApplication::sendEvent(form_->Shape1, &event);
    return items;
  }
  static bool Has(const std::vector<std::pair<QString, bool>>& items, const QString& caption) {
    for (const auto& item : items)
      if (item.first == caption) return true;
    return false;
  }

  std::unique_ptr<X11DisplayProfiles> profiles_;
  const ProfileReading p3_ = ReadIccProfile(DisplayP3Profile());
};

struct SrgbCase {
  const char* name;
  Rgb8 display;
  bool outside;  // what the conversion must say of it, so the table holds both kinds
};
void PrintTo(const SrgbCase& c, std::ostream* out) { *out << c.name; }

class InspectorSrgbFormsTest : public InspectorSrgbTest, public testing::WithParamInterface<SrgbCase> {};

TEST_P(InspectorSrgbFormsTest, FormsShowTheDisplaysValuesOrTheirSrgbOnesByTheSwitch) {
  const SrgbCase& c = GetParam();
  const TColor display = PixelOf(c.display);
  const SrgbValue srgb = p3_.Conversion->ToSrgb(c.display);
  ASSERT_EQ(srgb.OutOfGamut, c.outside);
  const TColor converted = PixelOf(srgb.Color);
  ASSERT_NE(converted, display) << "a case the conversion leaves alone shows nothing";

  PointAtColour(c.display.R, c.display.G, c.display.B);
  ASSERT_TRUE(WaitForHex(QString::fromStdString(ColorText(display))));
  OpenFocused();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Form(ColorForm::Hex)->Text() == Hex(display); }, 2000));
  EXPECT_FALSE(Switch()->isChecked());
  EXPECT_EQ(Form(ColorForm::Rgb)->Text().toStdString(), ColorFormText(ColorForm::Rgb, display));
  const QString srgbText = c.outside ? Hex(converted) + ", outside sRGB" : Hex(converted);
  EXPECT_EQ(Inspector().SrgbText(), srgbText);
  EXPECT_EQ(Inspector().ProfileText().toStdString(),
            "Profile \u201C" + p3_.Description + "\u201D, from root window _ICC_PROFILE; sRGB relative colorimetric");

  // Alt+V: every form of the sRGB value; the pixel, the sample and the main window as read.
  // A button's Alt letter clicks it as the mouse would, a moment after the press.
  ASSERT_TRUE(PressKeys("alt+v"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return Switch()->isChecked(); }, 2000));
  EXPECT_TRUE(form_->SrgbValues()) << "the copy menu does not share the switch";
  for (const ColorForm form : {ColorForm::Hex, ColorForm::Rgb, ColorForm::Oklch, ColorForm::Dollar})
    EXPECT_EQ(Form(form)->Text().toStdString(), ColorFormText(form, converted));
  EXPECT_EQ(Inspector().SrgbText(), srgbText);
  EXPECT_EQ(Inspector().findChild<TEdit*>("Sample")->Text(), Hex(display));
  EXPECT_EQ(form_->Edit7->Text().toStdString(), ColorText(display));
  EXPECT_EQ(form_->Edit1->Text(), QString::number(c.display.R));

  ASSERT_TRUE(PressKeys("alt+v"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !Switch()->isChecked(); }, 2000));
  EXPECT_EQ(Form(ColorForm::Hex)->Text(), Hex(display));
}

INSTANTIATE_TEST_SUITE_P(Colours, InspectorSrgbFormsTest,
                         testing::Values(SrgbCase{"InsideSrgb", {0xB0, 0x70, 0x50}, false},
                                         SrgbCase{"SaturatedGreen", {0x20, 0xE0, 0x30}, true}),
                         [](const testing::TestParamInfo<SrgbCase>& info) { return std::string(info.param.name); });

// The menu's item turns the switch the inspector shows; on, the copy items copy the sRGB value
// and Copy all the fields as they would show it, X and Y as they are.
TEST_F(InspectorSrgbTest, CopyMenusSrgbItemCopiesTheConvertedValues) {
  const Rgb8 display{0xB0, 0x70, 0x50};
  const TColor converted = PixelOf(p3_.Conversion->ToSrgb(display).Color);
  PointAtColour(display.R, display.G, display.B);
  ASSERT_TRUE(WaitForHex(QString::fromStdString(ColorText(PixelOf(display)))));

  const auto before = CopyMenu(QStringLiteral("Copy sRGB values"));
  ASSERT_TRUE(Has(before, QStringLiteral("Copy sRGB values")));
  EXPECT_TRUE(Has(before, "Copy " + Hex(PixelOf(display))));
  EXPECT_TRUE(form_->SrgbValues());

  CopyMenu("Copy " + Hex(converted));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), Hex(converted));
  const Rgb8 c = RgbOf(converted);
  CopyMenu(QStringLiteral("Copy all"));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("%1 %2 %3 %4 %5 %6")
                                                       .arg(c.R)
                                                       .arg(c.G)
                                                       .arg(c.B)
                                                       .arg(RestX)
                                                       .arg(RestY)
                                                       .arg(QString::fromStdString(ColorText(converted))));
  EXPECT_EQ(form_->Edit7->Text().toStdString(), ColorText(PixelOf(display)));

  OpenFocused();
  EXPECT_TRUE(Switch()->isChecked()) << "the inspector does not share the menu's switch";
  EXPECT_TRUE(QTest::qWaitFor([&] { return Form(ColorForm::Hex)->Text() == Hex(converted); }, 2000));
  // Off again from the menu, the inspector follows.
  const auto on = CopyMenu(QStringLiteral("Copy sRGB values"));
  EXPECT_TRUE(std::find(on.begin(), on.end(), std::pair{QStringLiteral("Copy sRGB values"), true}) != on.end());
  EXPECT_FALSE(Switch()->isChecked());
  EXPECT_EQ(Form(ColorForm::Hex)->Text(), Hex(PixelOf(display)));
}

// The profile taken off the root while the inspector is open (as colord would): the next ticks
// say the values are sRGB, and with an sRGB profile put on, the same; the switch changes
// nothing either way, and the copy menu offers no sRGB item.
TEST_F(InspectorSrgbTest, WithoutAProfileOrWithAnSrgbOneTheValuesAreSrgbAndTheSwitchChangesNothing) {
  const Rgb8 display{0x20, 0xE0, 0x30};
  PointAtColour(display.R, display.G, display.B);
  OpenFocused();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Inspector().SrgbText().endsWith("outside sRGB"); }, 2000));

  struct Case {
    const char* name;
    Bytes profile;
    QString says;
  };
  const Case cases[] = {
      {"no profile", {}, QStringLiteral("This monitor has no colour profile: its values are sRGB")},
      {"an sRGB profile", SrgbProfile(),
       QStringLiteral("Profile \u201C%1\u201D, from root window _ICC_PROFILE: sRGB, so its values are sRGB")
           .arg(QString::fromStdString(ReadIccProfile(SrgbProfile()).Description))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(SetRootProfile(Server().DisplayName(), "_ICC_PROFILE", c.profile));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Inspector().ProfileText() == c.says; }, 2000))
        << Inspector().ProfileText().toStdString();
    EXPECT_EQ(Inspector().SrgbText(), Hex(PixelOf(display)));
    std::vector<QString> forms;
    for (std::size_t i = 0; i < ColorForms().size(); ++i) forms.push_back(Inspector().FormText(i));
    Switch()->click();
    QTest::qWait(30);
    for (std::size_t i = 0; i < ColorForms().size(); ++i) EXPECT_EQ(Inspector().FormText(i), forms[i]);
    EXPECT_EQ(Inspector().FormText(0), Hex(PixelOf(display)));
    EXPECT_FALSE(Has(CopyMenu(), QStringLiteral("Copy sRGB values")));
  }
}

// A profile's name and file can be long (on Windows the file's whole path): the line that says
// them stays one line, so the inspector does not grow over the main window below or beside it.
TEST_F(InspectorSrgbTest, ALongProfileNameKeepsTheInspectorsSizeAndIsReadWhole) {
  PointAtColour(0x20, 0xE0, 0x30);
  OpenFocused();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Inspector().ProfileText().contains(QStringLiteral("Display P3")); }, 2000));
  const QSize before = Inspector().size();
  const std::string name = "A monitor's profile with a very long name, " + std::string(200, 'x') + " (end)";
  ASSERT_TRUE(SetRootProfile(Server().DisplayName(), "_ICC_PROFILE", DisplayP3Profile(name.c_str())));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Inspector().ProfileText().contains(QStringLiteral("(end)")); }, 2000))
      << Inspector().ProfileText().toStdString();
  QCoreApplication::sendPostedEvents();  // a relayout it asked for is done
  QCoreApplication::processEvents();
  EXPECT_EQ(Inspector().size(), before);
  const auto* line = Inspector().findChild<QLabel*>("ColourSpace");
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(line->text().contains(QChar(0x2026))) << line->text().toStdString();
  EXPECT_TRUE(line->text().endsWith(QStringLiteral("colorimetric"))) << line->text().toStdString();
  EXPECT_EQ(line->toolTip(), Inspector().ProfileText());
  EXPECT_EQ(line->accessibleName(), Inspector().ProfileText());
}

}  // namespace
}  // namespace tintscope::test
