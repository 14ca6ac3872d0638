// The kept colours and the one-pixel nudges, in-process on the private X server with real keys:
// kept from the main window by K, Alt+K and the copy menu and from the inspector by K, listed
// newest first, chosen, copied, taken as the reference and removed by keyboard; the palette
// copied and saved (and a save that fails said, the old file left as it was); the arrows moving
// the real pointer by one or ten pixels, the readout following.

#include <QClipboard>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "KeptStrip.h"
#include "PaletteFiles.h"
#include "PointerNudge.h"
#include "TEdit.h"
#include "TInspector.h"
#include "UiFixture.h"

namespace tintscope::test {
namespace {

class KeptColoursTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    nudge_ = CreatePointerNudge(Server().DisplayName());
    form_->SetPointerNudge(nudge_.get());
  }
  void TearDown() override {
    WindowTest::TearDown();
    nudge_.reset();
  }

  // The colour under the pointer, shown, then kept by keys.
  void KeepWith(const std::string& keys, std::uint8_t r, std::uint8_t g, std::uint8_t b, const QString& hex) {
    PointAtColour(r, g, b);
    ASSERT_TRUE(WaitForHex(hex));
    ASSERT_TRUE(PressKeys(keys)) << keys;
  }

  void OpenFocused(const std::string& key = "i") {
    ASSERT_TRUE(PressKeys(key));
    ASSERT_NE(form_->Inspector(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_->Inspector()));
    ASSERT_TRUE(FocusOnServer(*form_->Inspector()));
    QTest::qWait(1);
  }

  KeptStrip& Strip() { return *form_->Inspector()->Kept(); }
  QListWidget& List() { return *static_cast<QListWidget*>(Strip().List()); }
  std::vector<std::string> Listed() {
    std::vector<std::string> texts;
    texts.reserve(static_cast<std::size_t>(List().count()));
    for (int i = 0; i < List().count(); ++i) texts.push_back(List().item(i)->text().toStdString());
    return texts;
  }
  QString Message() { return form_->Inspector()->Message(); }
  static QString Clipboard() { return QGuiApplication::clipboard()->text(QClipboard::Clipboard); }

  std::unique_ptr<PointerNudge> nudge_;
};

using Texts = std::vector<std::string>;

// Keys one after another, each handled before the next.
bool PressEach(std::initializer_list<const char*> keys) {
  for (const char* key : keys)
    if (!PressKeys(key)) return false;
  return true;
}

// Keys that open a menu and then choose in it. The menu runs its own loop inside the key that
// opens it, so the keys after that one are sent from a timer, which that loop runs too, each
// once the menu is up.
bool ThroughMenu(const QStringList& keys) {
  // A menu left open by keys that missed it would hold this wait for ever.
  QTimer unstick;
  unstick.setSingleShot(true);
  QObject::connect(&unstick, &QTimer::timeout, [] {
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  });
  unstick.start(8000);
  qsizetype sent = 0;
  bool failed = false;
  QTimer next;
  QObject::connect(&next, &QTimer::timeout, [&] {
    if (sent == keys.size() || (sent > 0 && !QApplication::activePopupWidget())) return;
    failed |= QProcess::execute("xdotool", {"key", keys[sent]}) != 0;
    ++sent;
  });
  next.start(30);
  return QTest::qWaitFor([&] { return sent == keys.size() && QApplication::activePopupWidget() == nullptr; }, 10000) &&
         !failed;
}

TEST_F(KeptColoursTest, KeptByEveryKeyListedNewestFirstThenCopiedReferencedAndRemovedByKeyboard) {
  // K alone outside a field, Alt+K, and the copy menu's Keep (after the four copies).
  KeepWith("k", 0x33, 0x66, 0x99, "$00996633");
  KeepWith("alt+k", 0xFF, 0x00, 0x00, "clRed");
  PointAtColour(0x12, 0x34, 0x56);
  ASSERT_TRUE(WaitForHex("$00563412"));
  ASSERT_TRUE(ThroughMenu({"Menu", "Down", "Down", "Down", "Down", "Down", "Return"}));
  // In a field, K is the field's.
  ASSERT_TRUE(PressKeys("r"));
  ASSERT_EQ(QApplication::focusWidget(), form_->Edit1);
  ASSERT_TRUE(PressKeys("k"));
  // And the inspector's own K keeps its sample.
  PointAtColour(0x0A, 0x0B, 0x0C);
  ASSERT_TRUE(WaitForHex("$000C0B0A"));
  OpenFocused("alt+i");
  ASSERT_TRUE(PressKeys("k"));

  EXPECT_EQ(Listed(), (Texts{"#0A0B0C", "#123456", "#FF0000", "#336699"}));
  EXPECT_EQ(Message(), "Kept #0A0B0C");
  const KeptColor& first = Strip().Colors().Colors().back();
  EXPECT_EQ(first.Sample.Position.X, RestX);
  EXPECT_EQ(first.Sample.Position.Y, RestY);
  EXPECT_EQ(List().item(3)->toolTip().left(24), "#336699 at 50, 400, kept");

  // Alt+U goes to the list; the newest is chosen, Down chooses the next.
  ASSERT_TRUE(PressKeys("alt+u"));
  ASSERT_EQ(QApplication::focusWidget(), &List());
  ASSERT_TRUE(PressKeys("Down"));
  EXPECT_EQ(Strip().Current(), 1u);
  ASSERT_TRUE(PressKeys("Return"));
  EXPECT_EQ(Clipboard(), "#123456");
  // Its menu copies every form: the second is rgb().
  ASSERT_TRUE(ThroughMenu({"Menu", "Down", "Down", "Return"}));
  EXPECT_EQ(Clipboard(), "rgb(18, 52, 86)");
  ASSERT_TRUE(PressKeys("r"));
  EXPECT_EQ(form_->Inspector()->Reference(), (Rgb8{0x12, 0x34, 0x56}));
  EXPECT_EQ(form_->Inspector()->findChild<QLineEdit*>("Reference")->text(), "#123456");
  EXPECT_FALSE(form_->Inspector()->findChild<TEdit*>("WCAG 2 contrast ratio")->Text().isEmpty());

  // Delete removes the chosen one and chooses the next; at the end, the one before.
  ASSERT_TRUE(PressKeys("Delete"));
  EXPECT_EQ(Listed(), (Texts{"#0A0B0C", "#FF0000", "#336699"}));
  EXPECT_EQ(Strip().Current(), 1u);
  ASSERT_TRUE(PressEach({"End", "Delete"}));
  EXPECT_EQ(Listed(), (Texts{"#0A0B0C", "#FF0000"}));
  EXPECT_EQ(Strip().Current(), 1u);
  // A button's Alt letter clicks it as the mouse would, a moment later.
  ASSERT_TRUE(PressKeys("alt+l"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return Listed().empty(); }, 2000));
  EXPECT_EQ(Message(), "Cleared 2 kept colours");
}

TEST_F(KeptColoursTest, TheInspectorKeepsItsSampleWithThePixelUnderThePointer) {
  // A 3 x 3 square whose middle differs: its mean is not the pixel.
  Screen().Fill(RestX - 1, RestY - 1, 3, 3, 0, 0, 0);
  Screen().Fill(RestX, RestY, 1, 1, 90, 90, 90);
  Screen().MovePointer(RestX, RestY);
  OpenFocused();
  form_->Inspector()->SetSampleSize(3);
  ASSERT_TRUE(QTest::qWaitFor([&] { return form_->Inspector()->SampledColor() == 0x0A0A0A; }, 2000));
  ASSERT_TRUE(PressKeys("alt+k"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Listed().empty(); }, 2000));
  ASSERT_EQ(Listed(), Texts{"#0A0A0A"});
  EXPECT_EQ(List().item(0)->toolTip().section(u'(', 1), "the 3 x 3 sample; the pixel #5A5A5A)");
}

TEST_F(KeptColoursTest, ThePaletteGoesToTheClipboardAndToAFileWrittenWholeOrNotAtAll) {
  KeepWith("k", 0x33, 0x66, 0x99, "$00996633");
  KeepWith("k", 0xFF, 0x00, 0x00, "clRed");
  OpenFocused();
  const std::vector<KeptColor> colors = Strip().Colors().Colors();
  // The Palette button's menu: the text formats to copy, GIMP's first, then CSS; then a file.
  auto* formats = Strip().findChild<QMenu*>("PaletteFormats");
  ASSERT_NE(formats, nullptr);
  ASSERT_EQ(formats->actions().size(), 5);
  EXPECT_EQ(formats->actions()[4]->text(), "Save to a file...");
  formats->actions()[1]->trigger();
  EXPECT_EQ(Clipboard().toStdString(), PaletteFile(PaletteFormat::Css, {}, colors));

  const QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  for (const PaletteFormatInfo& format : PaletteFormats()) {
    const QString path = folder.filePath(QStringLiteral("mine") + QString::fromUtf8(format.Suffix.data(), static_cast<qsizetype>(format.Suffix.size())));
    ASSERT_TRUE(Strip().SavePalette(path, format.Format)) << Message().toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), PaletteFile(format.Format, "mine", colors)) << format.Suffix;
  }
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), PaletteFormats().size())
      << "a temporary file was left behind";

  // Into a folder that is not there, and one that is a file: said, and nothing made.
  EXPECT_FALSE(Strip().SavePalette(folder.filePath("none/kept.gpl"), PaletteFormat::Gimp));
  EXPECT_TRUE(Message().startsWith("Could not save kept.gpl: ")) << Message().toStdString();
  const QString old = folder.filePath("old.gpl");
  {
    QFile file(old);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old palette\n");
  }
  EXPECT_FALSE(Strip().SavePalette(folder.filePath("old.gpl/kept.gpl"), PaletteFormat::Gimp));
  EXPECT_TRUE(Message().startsWith("Could not save kept.gpl: ")) << Message().toStdString();
  // Over a file in a folder where no new file can be made: the old one stays whole. (Root may
  // make files anywhere, so this part needs another user.)
  if (geteuid() != 0) {
    ASSERT_TRUE(QDir(folder.path()).mkdir("locked"));
    const QString locked = folder.filePath("locked/kept.gpl");
    ASSERT_TRUE(QFile::copy(old, locked));
    ASSERT_EQ(chmod(QFile::encodeName(folder.filePath("locked")).constData(), 0555), 0);
    const bool saved = Strip().SavePalette(locked, PaletteFormat::Gimp);
    chmod(QFile::encodeName(folder.filePath("locked")).constData(), 0755);
    EXPECT_FALSE(saved);
    EXPECT_TRUE(Message().startsWith("Could not save kept.gpl: ")) << Message().toStdString();
    QFile file(locked);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "old palette\n");
  }
}

// With the focus on the magnified view (Shift+Tab from the zoom, where the inspector opens) the
// arrows move the real pointer by one pixel, ten with Shift, and the readout follows; in a
// drop-down box they keep their own use.
// The Palette button's menu is the inspector's too, but its keys are its own: the arrows walk
// it (they nudge the pointer elsewhere in the inspector).
TEST_F(KeptColoursTest, ThePaletteMenusArrowsWalkItAndLeaveThePointer) {
  ASSERT_TRUE(nudge_->Unavailable().empty());
  KeepWith("k", 0x33, 0x66, 0x99, "$00996633");
  Screen().MovePointer(RestX, RestY);
  OpenFocused();
  Strip().findChild<QPushButton*>("Palette")->setFocus();
  const QPoint start = QCursor::pos();
  QString chosen;
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, [&] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
      if (menu->activeAction()) chosen = menu->activeAction()->text();
  });
  look.start(20);
  ASSERT_TRUE(ThroughMenu({"space", "Down", "Down", "Escape"}));
  EXPECT_EQ(QCursor::pos(), start);
  EXPECT_FALSE(chosen.isEmpty()) << "Down chose no item of the menu";
}

TEST_F(KeptColoursTest, ArrowsNudgeThePointerByOneOrTenPixelsAndTheReadoutFollows) {
  ASSERT_TRUE(nudge_->Unavailable().empty()) << nudge_->Unavailable();
  Screen().MovePointer(RestX, RestY);
  OpenFocused();
  const QPoint start = QCursor::pos();
  ASSERT_EQ(start, QPoint(RestX, RestY));
  // In the zoom box Down is the box's.
  const int zoom = form_->Inspector()->Zoom();
  ASSERT_TRUE(PressKeys("Down"));
  EXPECT_EQ(QCursor::pos(), start);
  EXPECT_NE(form_->Inspector()->Zoom(), zoom);
  ASSERT_TRUE(PressKeys("shift+Tab"));
  ASSERT_EQ(QApplication::focusWidget(), form_->Inspector()->findChild<QWidget*>("InspectorLoupe"));

  struct Case {
    const char* keys;
    QPoint by;
  };
  const Case cases[] = {{"Right", {1, 0}}, {"Down", {0, 1}}, {"Left", {-1, 0}}, {"Up", {0, -1}},
                        {"shift+Right", {10, 0}}, {"shift+Down", {0, 10}}, {"shift+Left", {-10, 0}}, {"shift+Up", {0, -10}}};
  QPoint at = start;
  for (const Case& c : cases) {
    ASSERT_TRUE(PressKeys(c.keys)) << c.keys;
    at += c.by;
    EXPECT_EQ(QCursor::pos(), at) << c.keys;
    EXPECT_TRUE(QTest::qWaitFor([&] { return form_->Edit5->text() == QString::number(at.x()) &&
                                             form_->Edit6->text() == QString::number(at.y()); }, 2000))
        << c.keys << ": the readout shows " << form_->Edit5->text().toStdString() << ", " << form_->Edit6->text().toStdString();
  }
}

}  // namespace
}  // namespace tintscope::test
