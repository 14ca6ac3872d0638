#include "KeyOptions.h"

#include <gtest/gtest.h>

namespace tintscope {
namespace {

TEST(KeyOptionsTest, DefaultsAreTwoDifferentCombinations) {
  const GlobalKeyChoice keys = DefaultGlobalKeys();
  ASSERT_TRUE(keys.Keep && keys.Pause);
  EXPECT_EQ(keys.Keep->Text(), DefaultKeepKey);
  EXPECT_EQ(keys.Pause->Text(), DefaultPauseKey);
  EXPECT_EQ(CheckGlobalKeys(keys), "");
}

TEST(KeyOptionsTest, TakesAKeyOrNoneAndNamesTheOptionInAMistake) {
  GlobalKeyChoice keys = DefaultGlobalKeys();
  EXPECT_EQ(ReadKeyOption("--keep-key", "Super+K", keys.Keep), "");
  ASSERT_TRUE(keys.Keep);
  EXPECT_EQ(keys.Keep->Text(), "Super+K");
  for (const char* none : {"none", "None", "NONE"}) {
    std::optional<KeyCombination> key = keys.Pause;
    EXPECT_EQ(ReadKeyOption("--pause-key", none, key), "") << none;
    EXPECT_FALSE(key) << none;
  }
  // A mistake leaves the key as it was, and the caller ends with the usage error.
  std::optional<KeyCombination> key = keys.Keep;
  EXPECT_EQ(ReadKeyOption("--keep-key", "Ctrl+Nope", key),
            "--keep-key 'Ctrl+Nope': Nope is no key or modifier (keys: A-Z, 0-9, F1-F24, Space, Enter, ...; "
            "modifiers: Ctrl, Alt, Shift, Super)");
  EXPECT_EQ(key, keys.Keep);
  EXPECT_EQ(ReadKeyOption("--pause-key", "nones", key), "--pause-key 'nones': nones is no key or modifier (keys: "
                                                         "A-Z, 0-9, F1-F24, Space, Enter, ...; modifiers: Ctrl, Alt, "
                                                         "Shift, Super)");
}

TEST(KeyOptionsTest, OneCombinationCannotDoBoth) {
  GlobalKeyChoice keys = DefaultGlobalKeys();
  ASSERT_EQ(ReadKeyOption("--pause-key", "shift+alt+ctrl+c", keys.Pause), "");
  EXPECT_EQ(CheckGlobalKeys(keys),
            "--keep-key and --pause-key are both Ctrl+Alt+Shift+C: give one of them another key, or none");
  keys.Keep.reset();
  EXPECT_EQ(CheckGlobalKeys(keys), "");
}

// A desktop with no shortcuts portal answers the same for both keys: one line says it.
TEST(KeyOptionsTest, KeysOffForOneReasonAreSaidInOneLine) {
  const std::string noPortal = "this desktop offers no global shortcuts";
  EXPECT_EQ(KeysOffLines({{"keep", noPortal}, {"pause", noPortal}}),
            std::vector<std::string>{"the keep and pause keys are off: " + noPortal});
  EXPECT_EQ(KeysOffLines({{"keep", "another program holds Ctrl+Alt+Shift+C"}, {"pause", noPortal}}),
            (std::vector<std::string>{"the keep key is off: another program holds Ctrl+Alt+Shift+C",
                                      "the pause key is off: " + noPortal}));
  EXPECT_EQ(KeysOffLines({}), std::vector<std::string>{});
}

}  // namespace
}  // namespace tintscope
