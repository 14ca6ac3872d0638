#include "ProgramDriver.h"

#include <cstdio>
#include <cstdlib>

#include "Eventually.h"
#include "RunCommand.h"
#include "Xdotool.h"

namespace tintscope::test {

namespace {

// X's CLIPBOARD selection (Wine fills it from the Windows clipboard); nothing when it has none.
std::optional<std::string> Clipboard() { return ShellOutput("xclip -o -selection clipboard 2>/dev/null"); }

// Takes CLIPBOARD for the test with text (xclip serves it until another client takes it).
bool SetClipboard(const std::string& text) {
  FILE* pipe = popen("xclip -i -selection clipboard", "w");
  if (!pipe) return false;
  fputs(text.c_str(), pipe);
  return pclose(pipe) == 0 && Eventually([&] { return Clipboard() == text; });
}

}  // namespace

std::string Show(const std::optional<Rgb>& colour) {
  if (!colour) return "no single colour";
  return "(" + std::to_string(colour->red) + ", " + std::to_string(colour->green) + ", " +
         std::to_string(colour->blue) + ")";
}

ProgramDriver::ProgramDriver(const std::string& displayName, Pace pace)
    : screen_(std::make_unique<XScreen>(displayName)),
      observer_(std::make_unique<XObserver>(displayName)),
      patience_(pace.patience),
      startTime_(pace.startTime),
      keyDelay_(pace.keyDelay),
      centringSlack_(pace.centringSlack) {
  // xdotool and xclip work on this display.
  setenv("DISPLAY", displayName.c_str(), 1);
  screen_->Fill(0, 0, screen_->Width(), screen_->Height(), Background.red, Background.green, Background.blue);
}

ProgramDriver::~ProgramDriver() = default;

std::optional<std::string> ProgramDriver::MessageText() { return std::nullopt; }

bool ProgramDriver::Start() {
  Launch();
  return Eventually([&] { return FindMainWindow(); }, startTime_) &&
         Eventually([&] { return Swatch().has_value(); }, patience_);
}

bool ProgramDriver::StartFocused() { return Start() && FocusMain(); }

bool ProgramDriver::Focus(const TopWindow& window) {
  return Xdotool({"windowfocus", "--sync", std::to_string(window.id)});
}

bool ProgramDriver::Press(const Keys& keys) const {
  Keys args{"key", "--delay", std::to_string(keyDelay_)};
  args.insert(args.end(), keys.begin(), keys.end());
  return Xdotool(args);
}

bool ProgramDriver::PressChangingCaption(const Keys& keys) {
  const std::vector<Rgb> before = PixelsOf(Button2Face);
  return Press(keys) && Eventually([&] { return PixelsOf(Button2Face) != before; }, patience_);
}

bool ProgramDriver::ClickInTheMiddleOf(const Rect& place) {
  return Xdotool({"mousemove", "--sync", std::to_string(client_.x + place.x + place.width / 2),
                  std::to_string(client_.y + place.y + place.height / 2), "click", "1"});
}

std::vector<Rgb> ProgramDriver::PixelsOf(const Rect& place) {
  return observer_->Pixels(client_.x + place.x, client_.y + place.y, place.width, place.height);
}

std::optional<Rgb> ProgramDriver::Swatch() {
  const std::vector<Rgb> fill = PixelsOf(SwatchFill);
  for (const Rgb& p : fill)
    if (p != fill.front()) return std::nullopt;
  return fill.front();
}

std::string ProgramDriver::CopiedText(const Keys& keys) {
  const std::string before = "(nothing copied)";
  if (!SetClipboard(before)) return "(the test could not take the clipboard)";
  if (!Press(keys)) return "(xdotool failed)";
  std::optional<std::string> copied;
  Eventually(
      [&] {
        copied = Clipboard();
        return copied && *copied != before;
      },
      patience_);
  return copied.value_or("(no clipboard)");
}

std::string ProgramDriver::FieldText(const Keys& focus) {
  Keys keys = focus;
  keys.insert(keys.end(), {"ctrl+a", "ctrl+c"});
  return CopiedText(keys);
}

Fields ProgramDriver::ReadFields() {
  return {FieldText({"alt+r"}), FieldText({"alt+g"}), FieldText({"alt+b"}),
          FieldText({"alt+x"}), FieldText({"alt+y"}), FieldText({"alt+y", "Tab"})};
}

std::vector<TopWindow> ProgramDriver::Dialogs() {
  std::vector<TopWindow> dialogs;
  for (const TopWindow& w : observer_->WindowsOf(Pid()))
    if (w.id != main_.id) dialogs.push_back(w);
  return dialogs;
}

std::optional<TopWindow> ProgramDriver::WaitForDialog() {
  std::optional<TopWindow> dialog;
  Eventually(
      [&] {
        const std::vector<TopWindow> dialogs = Dialogs();
        if (dialogs.size() == 1) dialog = dialogs.front();
        return dialog.has_value();
      },
      patience_);
  return dialog;
}

bool ProgramDriver::WaitForNoDialog() {
  return Eventually([&] { return Dialogs().empty(); }, patience_);
}

bool ProgramDriver::Centred(const TopWindow& w) const {
  return std::abs(2 * w.x + w.width - screen_->Width()) <= 2 * centringSlack_ &&
         std::abs(2 * w.y + w.height - screen_->Height()) <= 2 * centringSlack_;
}

}  // namespace tintscope::test
