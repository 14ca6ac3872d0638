// The inspector's forms as a user copies them: the built program opened with --inspector on a
// private X server, each form reached with the keyboard and copied with Enter, pasted back with
// xclip from the clipboard and from the primary selection.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ColorForms.h"
#include "Eventually.h"
#include "ProgramProcess.h"
#include "RunCommand.h"
#include "ScreenSuite.h"
#include "Xdotool.h"

namespace tintscope::test {
namespace {

using namespace std::chrono_literals;

const std::string MainTitle = "Tintscope v1.0";
const std::string InspectorTitle = "Tintscope inspector";
constexpr int PatchX = 40, PatchY = 620, PatchSize = 40;
constexpr Rgb Painted{0x33, 0x66, 0x99};

// The text a paste would give, from the clipboard or the X primary selection.
std::string Selection(const char* name) {
  return ShellOutput(std::string("timeout 5 xclip -o -selection ") + name + " 2>/dev/null").value_or("(none)");
}

class InspectorFormsTest : public ScreenSuite {
 protected:
  void TearDown() override { program_.reset(); }
  std::optional<TopWindow> Window(const std::string& title) { return observer_->WindowOf(program_->Pid(), title); }
  static bool Press(std::vector<std::string> keys) {
    keys.insert(keys.begin(), "key");
    return Xdotool(keys);
  }
  std::unique_ptr<ProgramProcess> program_;
};

TEST_F(InspectorFormsTest, EachFormPastesBackExactlyFromTheClipboardAndThePrimarySelection) {
  screen_->Fill(PatchX, PatchY, PatchSize, PatchSize, Painted.red, Painted.green, Painted.blue);
  screen_->MovePointer(PatchX + PatchSize / 2, PatchY + PatchSize / 2);
  program_ = std::make_unique<ProgramProcess>(TINTSCOPE_PROGRAM, std::string(), std::vector<std::string>{"--inspector"});
  std::optional<TopWindow> main, inspector;
  ASSERT_TRUE(Eventually([&] { return (main = Window(MainTitle)) && (inspector = Window(InspectorTitle)); }, 10s))
      << "--inspector opened no inspector";
  EXPECT_FALSE(inspector->x < main->x + main->width && main->x < inspector->x + inspector->width &&
               inspector->y < main->y + main->height && main->y < inspector->y + inspector->height)
      << "the inspector covers the main window";

  ASSERT_TRUE(Xdotool({"windowfocus", "--sync", std::to_string(inspector->id)}));
  // From the zoom: the sample settings, the sRGB switch and the four fields of the reading, then the forms in order,
  // each the next by Down.
  ASSERT_TRUE(Xdotool({"key", "--delay", "50", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab"}));
  const TColor value = 0x00996633;
  for (const ColorFormInfo& form : ColorForms()) {
    const std::string expected = ColorFormText(form.Form, value);
    // The clipboard taken by the test first, so that a copy that does not come shows. xclip takes
    // it from a child it leaves behind, which may do so after the copy below: awaited.
    ASSERT_EQ(system("printf '(nothing)' | timeout 5 xclip -i -selection clipboard"), 0);
    ASSERT_TRUE(Eventually([] { return Selection("clipboard") == "(nothing)"; }, 3s)) << form.Label;
    ASSERT_TRUE(Press({"Return"}));
    EXPECT_TRUE(Eventually([&] { return Selection("clipboard") == expected; }, 3s))
        << form.Label << ": the clipboard holds " << Selection("clipboard") << " instead of " << expected;
    EXPECT_EQ(Selection("primary"), expected) << form.Label;
    ASSERT_TRUE(Press({"Down"}));
  }
}

}  // namespace
}  // namespace tintscope::test
