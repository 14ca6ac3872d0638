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

}  // namespace
}  // namespace tintscope
