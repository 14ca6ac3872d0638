// The Wayland keys against the real xdg-desktop-portal, started by D-Bus on the private session
// bus dbus-run-session gives this test, with GNOME 43's backends (XDG_CURRENT_DESKTOP=GNOME):
// they have no GlobalShortcuts, and every key is answered so in one line. KDE Plasma's portal,
// which has them, is not on this machine.

#include "PortalGlobalShortcuts.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <map>

namespace tintscope {
namespace {

KeyCombination Keys(const char* text) { return std::get<KeyCombination>(ParseKeyCombination(text)); }

TEST(PortalGlobalShortcutsTest, AsksForTriggersInTheShortcutsNotation) {
  EXPECT_EQ(PortalTrigger(Keys("Ctrl+Alt+Shift+C")).toStdString(), "CTRL+ALT+SHIFT+c");
  EXPECT_EQ(PortalTrigger(Keys("Super+PageUp")).toStdString(), "LOGO+Prior");
  EXPECT_EQ(PortalTrigger(Keys("Pause")).toStdString(), "Pause");
  EXPECT_EQ(PortalTrigger(Keys("Alt+F12")).toStdString(), "ALT+F12");
}

TEST(PortalGlobalShortcutsTest, SaysForEveryKeyThatGnomeOffersNone) {
  int argc = 1;
  char name[] = "portal_keys_tests";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  ASSERT_EQ(qgetenv("XDG_CURRENT_DESKTOP"), "GNOME");
  PortalGlobalShortcuts keys;
  std::map<std::string, std::string> answers;
  keys.Bind({{"keep", "Keep", Keys("Ctrl+Alt+Shift+C"), [] {}}, {"pause", "Pause", Keys("Ctrl+Alt+Shift+P"), [] {}}},
            [&](const std::string& id, const std::string& problem) {
              answers[id] = problem;
              if (answers.size() == 2) app.quit();
            });
  QTimer::singleShot(30000, &app, &QCoreApplication::quit);
  app.exec();
  EXPECT_EQ(answers, (std::map<std::string, std::string>{{"keep", PortalGlobalShortcuts::NoPortal},
                                                         {"pause", PortalGlobalShortcuts::NoPortal}}));
}

}  // namespace
}  // namespace tintscope
