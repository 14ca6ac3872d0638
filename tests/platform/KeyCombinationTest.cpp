#include "KeyCombination.h"

#include <gtest/gtest.h>

namespace tintscope {
namespace {

TEST(KeyCombinationTest, ReadsNamesInAnyCaseAndOrder) {
  struct Case {
    const char* text;
    std::string written;  // Text() of what was read
    unsigned modifiers;
    std::uint32_t keysym;
    unsigned windowsKey;
  };
  const Case cases[] = {
      {"Ctrl+Alt+K", "Ctrl+Alt+K", ModCtrl | ModAlt, 'k', 'K'},
      {"alt+ctrl+k", "Ctrl+Alt+K", ModCtrl | ModAlt, 'k', 'K'},
      {" Control + Shift + Alt + c ", "Ctrl+Alt+Shift+C", ModCtrl | ModAlt | ModShift, 'c', 'C'},
      {"Super+Shift+1", "Shift+Super+1", ModShift | ModSuper, '1', '1'},
      {"WIN+0", "Super+0", ModSuper, '0', '0'},
      {"logo+z", "Super+Z", ModSuper, 'z', 'Z'},
      {"F1", "F1", 0, 0xFFBE, 0x70},
      {"f24", "F24", 0, 0xFFD5, 0x87},
      {"Shift+F12", "Shift+F12", ModShift, 0xFFC9, 0x7B},
      {"Pause", "Pause", 0, 0xFF13, 0x13},
      {"Print", "Print", 0, 0xFF61, 0x2C},
      {"PrtSc", "Print", 0, 0xFF61, 0x2C},
      {"ScrollLock", "ScrollLock", 0, 0xFF14, 0x91},
      {"Ctrl+Space", "Ctrl+Space", ModCtrl, 0x20, 0x20},
      {"Alt+Return", "Alt+Enter", ModAlt, 0xFF0D, 0x0D},
      {"Ctrl+Esc", "Ctrl+Escape", ModCtrl, 0xFF1B, 0x1B},
      {"Ctrl+PgUp", "Ctrl+PageUp", ModCtrl, 0xFF55, 0x21},
      {"Ctrl+pgdn", "Ctrl+PageDown", ModCtrl, 0xFF56, 0x22},
      {"Alt+Del", "Alt+Delete", ModAlt, 0xFFFF, 0x2E},
      {"Ctrl+Ins", "Ctrl+Insert", ModCtrl, 0xFF63, 0x2D},
      {"Ctrl+Alt+Left", "Ctrl+Alt+Left", ModCtrl | ModAlt, 0xFF51, 0x25},
      {"Super+Down", "Super+Down", ModSuper, 0xFF54, 0x28},
      {"Alt+Backspace", "Alt+Backspace", ModAlt, 0xFF08, 0x08},
      {"Ctrl+Tab", "Ctrl+Tab", ModCtrl, 0xFF09, 0x09},
      {"Ctrl+Home", "Ctrl+Home", ModCtrl, 0xFF50, 0x24},
      {"Ctrl+End", "Ctrl+End", ModCtrl, 0xFF57, 0x23},
  };
  for (const Case& c : cases) {
    const auto parsed = ParseKeyCombination(c.text);
    ASSERT_TRUE(std::holds_alternative<KeyCombination>(parsed)) << c.text << ": " << std::get<std::string>(parsed);
    const KeyCombination& key = std::get<KeyCombination>(parsed);
    EXPECT_EQ(key.Text(), c.written) << c.text;
    EXPECT_EQ(key.Modifiers, c.modifiers) << c.text;
    EXPECT_EQ(key.Key->X11Keysym, c.keysym) << c.text;
    EXPECT_EQ(key.Key->WindowsKey, c.windowsKey) << c.text;
    // What it is written as reads back as the same combination.
    const auto again = ParseKeyCombination(key.Text());
    ASSERT_TRUE(std::holds_alternative<KeyCombination>(again)) << key.Text();
    EXPECT_EQ(std::get<KeyCombination>(again), key) << key.Text();
  }
}

TEST(KeyCombinationTest, SaysWhatIsWrongInOneLine) {
  struct Case {
    const char* text;
    const char* why;
  };
  const Case cases[] = {
      {"", "'' names no key"},
      {"  ", "'  ' names no key"},
      {"Ctrl+", "'Ctrl+' has an empty part: write keys like Ctrl+Alt+K"},
      {"+K", "'+K' has an empty part: write keys like Ctrl+Alt+K"},
      {"Ctrl++K", "'Ctrl++K' has an empty part: write keys like Ctrl+Alt+K"},
      {"Ctrl+Alt", "'Ctrl+Alt' has modifiers but no key"},
      {"Ctrl+ctrl+K", "'Ctrl+ctrl+K' names ctrl twice"},
      {"Ctrl+Control+K", "'Ctrl+Control+K' names Control twice"},
      {"Ctrl+K+L", "'Ctrl+K+L' names two keys, K and L: one key, with modifiers, is a combination"},
      {"Hyper+K", "'Hyper+K': Hyper is no key or modifier (keys: A-Z, 0-9, F1-F24, Space, Enter, ...; modifiers: "
                  "Ctrl, Alt, Shift, Super)"},
      {"Ctrl+F25", "'Ctrl+F25': F25 is no key or modifier (keys: A-Z, 0-9, F1-F24, Space, Enter, ...; modifiers: "
                   "Ctrl, Alt, Shift, Super)"},
      {"Ctrl+KK", "'Ctrl+KK': KK is no key or modifier (keys: A-Z, 0-9, F1-F24, Space, Enter, ...; modifiers: "
                  "Ctrl, Alt, Shift, Super)"},
      {"K", "'K' needs Ctrl, Alt or Super with it: alone it would be taken from every program"},
      {"Shift+K", "'Shift+K' needs Ctrl, Alt or Super with it: alone it would be taken from every program"},
      {"Shift+Space", "'Shift+Space' needs Ctrl, Alt or Super with it: alone it would be taken from every program"},
      {"Enter", "'Enter' needs Ctrl, Alt or Super with it: alone it would be taken from every program"},
  };
  for (const Case& c : cases) {
    const auto parsed = ParseKeyCombination(c.text);
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << c.text;
    EXPECT_EQ(std::get<std::string>(parsed), c.why) << c.text;
  }
}

}  // namespace
}  // namespace tintscope
