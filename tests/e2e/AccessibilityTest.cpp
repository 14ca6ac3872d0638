// What a screen reader hears of the program: the built program on a private X server, read
// through the real AT-SPI registry on a private D-Bus session (the test runs under
// dbus-run-session) by a pyatspi script, as a screen reader would read it.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ProgramProcess.h"
#include "XObserver.h"
#include "XvfbServer.h"

namespace tintscope::test {
namespace {

using namespace std::chrono_literals;

// One accessible object, as accessible-tree.py prints it.
struct Node {
  int depth = 0;
  std::string role, name, description, keyBindings, relations, text;
};

std::vector<std::string> Split(const std::string& line, char separator) {
  std::vector<std::string> parts;
  std::stringstream in(line);
  for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
  if (!line.empty() && line.back() == separator) parts.emplace_back();
  return parts;
}

// Runs the script with Debian's Python, which python3-pyatspi serves, and reads its lines;
// each line is given to onLine as it comes.
bool RunScript(const std::string& arguments, const std::function<void(const std::string&)>& onLine) {
  const std::string command = std::string("/usr/bin/python3 ") + TINTSCOPE_ATSPI_SCRIPT + " " + arguments;
  FILE* out = popen(command.c_str(), "r");
  if (!out) return false;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, out)) {
    std::string line(buffer);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    onLine(line);
  }
  return pclose(out) == 0;
}

constexpr Rgb PatchA{200, 50, 40}, PatchB{30, 144, 80};
constexpr int PatchAX = 100, PatchBX = 300, PatchY = 600, PatchSize = 80;

std::string Described(Rgb c) {
  return "red " + std::to_string(c.red) + ", green " + std::to_string(c.green) + ", blue " + std::to_string(c.blue);
}

class AccessibilityTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new XvfbServer(1024, 768, 24);
    setenv("DISPLAY", server_->DisplayName().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    // As a screen reader does when it starts: accessibility on, for every program on the bus.
    ASSERT_TRUE(RunScript("enable", [](const std::string&) {})) << "no AT-SPI bus on this D-Bus session";
  }
  static void TearDownTestSuite() { delete server_; }

  void SetUp() override { Start({}); }

  void Start(const std::vector<std::string>& arguments) {
    screen_ = std::make_unique<XObserver>(server_->DisplayName());
    screen_->Fill(PatchAX, PatchY, PatchSize, PatchSize, PatchA.red, PatchA.green, PatchA.blue);
    screen_->Fill(PatchBX, PatchY, PatchSize, PatchSize, PatchB.red, PatchB.green, PatchB.blue);
    PointAt(PatchAX);
    program_ = std::make_unique<ProgramProcess>(TINTSCOPE_PROGRAM, std::string(), arguments);
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (screen_->WindowsOf(program_->Pid()).empty() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(10ms);
    ASSERT_FALSE(screen_->WindowsOf(program_->Pid()).empty()) << "the window never showed";
  }

  void PointAt(int patchX) { screen_->MovePointer(patchX + PatchSize / 2, PatchY + PatchSize / 2); }

  // The program's accessible objects, depth first; empty until the registry knows it.
  std::vector<Node> Tree() {
    std::vector<Node> nodes;
    RunScript("tree " + std::to_string(program_->Pid()), [&](const std::string& line) {
      const std::vector<std::string> f = Split(line, '\t');
      if (f.size() == 7) nodes.push_back({std::stoi(f[0]), f[1], f[2], f[3], f[4], f[5], f[6]});
    });
    return nodes;
  }

  // The tree once it holds an object named name, tried for a few seconds.
  // (With accept, once it holds one that accept takes.)
  std::vector<Node> TreeWith(const std::string& name, const std::function<bool(const Node&)>& accept = nullptr) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    for (;;) {
      std::vector<Node> nodes = Tree();
      for (const Node& n : nodes)
        if (n.name == name && (!accept || accept(n))) return nodes;
      if (std::chrono::steady_clock::now() >= deadline) return nodes;
      std::this_thread::sleep_for(100ms);
    }
  }

  static const Node* Find(const std::vector<Node>& nodes, const std::string& role, const std::string& name) {
    for (const Node& n : nodes)
      if (n.role == role && n.name == name) return &n;
    return nullptr;
  }

  std::vector<Node> all_;
  static XvfbServer* server_;
  std::unique_ptr<XObserver> screen_;
  std::unique_ptr<ProgramProcess> program_;
};

XvfbServer* AccessibilityTest::server_ = nullptr;

TEST_F(AccessibilityTest, WindowSwatchLabelsAndButtonsSayWhatTheyAre) {
  const std::vector<Node> nodes = TreeWith("Colour");
  ASSERT_FALSE(nodes.empty()) << "the program never showed on the AT-SPI bus";
  std::string all;
  for (const Node& n : nodes)
    all += std::string(static_cast<std::size_t>(n.depth) * 2, ' ') + n.role + " '" + n.name + "' '" + n.description + "' [" + n.keyBindings + "] " +
           n.relations + "\n";
  SCOPED_TRACE("the tree:\n" + all);

  EXPECT_EQ(nodes.front().depth, 0);
  EXPECT_EQ(nodes.front().role, "frame") << "the main window";
  EXPECT_EQ(nodes.front().name, "Tintscope v1.0");
  EXPECT_EQ(Find(nodes, "filler", "Tintscope v1.0"), nullptr);

  const Node* swatch = Find(nodes, "image", "Colour");
  ASSERT_NE(swatch, nullptr) << "the swatch";
  EXPECT_EQ(swatch->description, Described(PatchA));

  // Each letter's label names its field, and the field knows its label.
  const std::map<std::string, std::string> labels{{"R", "Red"}, {"G", "Green"}, {"B", "Blue"}, {"X", "X"}, {"Y", "Y"}};
  for (const auto& [label, field] : labels) {
    const Node* l = Find(nodes, "label", label);
    ASSERT_NE(l, nullptr) << "label " << label;
    EXPECT_NE(l->relations.find("label for:" + field), std::string::npos) << "label " << label << ": " << l->relations;
    const Node* f = Find(nodes, "text", field);
    ASSERT_NE(f, nullptr) << "field " << field;
    EXPECT_NE(f->relations.find("labelled by:" + label), std::string::npos) << "field " << field << ": " << f->relations;
  }
  // "&Hex" focuses nothing and labels nothing.
  const Node* hex = Find(nodes, "label", "Hex");
  ASSERT_NE(hex, nullptr);
  EXPECT_EQ(hex->relations.find("label for"), std::string::npos) << hex->relations;

  // The buttons' shortcuts, for pressing them and for the focus, are their Alt letters;
  // Pause's is not Enter, though Enter clicks it too.
  const std::map<std::string, std::string> buttons{{"Pause", "Alt+P"}, {"Set refresh", "Alt+S"}, {"About", "Alt+A"}, {"Close", "Alt+C"}};
  for (const auto& [button, keys] : buttons) {
    const Node* b = Find(nodes, "push button", button);
    ASSERT_NE(b, nullptr) << "button " << button;
    EXPECT_EQ(b->keyBindings, std::string("Press=").append(keys).append("|SetFocus=").append(keys)) << "button " << button;
  }
}

TEST_F(AccessibilityTest, SwatchDescriptionFollowsTheColourAndOnlyItsChanges) {
  const std::vector<Node> before = TreeWith("Colour");
  ASSERT_NE(Find(before, "image", "Colour"), nullptr) << "the program never showed on the AT-SPI bus";
  // Listening while the pointer rests (a hundred ticks that change nothing), then while it
  // moves once to another colour: one change, to the new colour.
  std::vector<std::string> heard;
  const bool ran = RunScript("watch " + std::to_string(program_->Pid()) + " 2500", [&](const std::string& line) {
    if (line != "ready") {
      heard.push_back(line);
      return;
    }
    std::this_thread::sleep_for(1000ms);
    PointAt(PatchBX);
  });
  ASSERT_TRUE(ran);
  ASSERT_EQ(heard.size(), 1u) << testing::PrintToString(heard);
  EXPECT_EQ(heard.front(), "Colour\t" + Described(PatchB));
  const std::vector<Node> after = Tree();
  const Node* swatch = Find(after, "image", "Colour");
  ASSERT_NE(swatch, nullptr);
  EXPECT_EQ(swatch->description, Described(PatchB));
}

// The inspector, opened at start: a frame of its own; every value a named field whose text a
// screen reader reads, every control named, the magnified square an image that says what it
// shows. Its values follow the pointer.
TEST_F(AccessibilityTest, InspectorNamesEveryControlAndEveryValueIsReadable) {
  program_.reset();
  Start({"--inspector"});
  all_ = TreeWith("Hex", [](const Node& n) { return n.text == "#C83228"; });
  std::string all;
  for (const Node& n : all_)
    all += std::string(static_cast<std::size_t>(n.depth) * 2, ' ') + n.role + " '" + n.name + "' '" + n.description +
           "' [" + n.keyBindings + "] " + n.relations + " = '" + n.text + "'\n";
  SCOPED_TRACE("the tree:\n" + all);

  const auto frame = std::find_if(all_.begin(), all_.end(), [](const Node& n) { return n.role == "frame" && n.name == "Tintscope inspector"; });
  ASSERT_NE(frame, all_.end()) << "the inspector's window";
  EXPECT_EQ(frame->depth, 0);
  // Its own objects only: the main window has a Hex field too.
  const std::vector<Node> nodes(frame, std::find_if(frame + 1, all_.end(), [](const Node& n) { return n.depth == 0; }));
  EXPECT_EQ(Find(nodes, "filler", ""), nullptr) << "an object a screen reader would skip";

  // Every form, by its name, holding the pixel's colour (a sample of 1), with its Copy button.
  const std::map<std::string, std::string> forms{
      {"Hex", "#C83228"}, {"RGB", "rgb(200, 50, 40)"}, {"Decimal", "13120040"}, {"$00BBGGRR", "$002832C8"}};
  for (const auto& [name, value] : forms) {
    const Node* field = Find(nodes, "text", name);
    ASSERT_NE(field, nullptr) << "the form " << name;
    EXPECT_EQ(field->text, value) << name;
    EXPECT_NE(field->relations.find("labelled by:" + name), std::string::npos) << name << ": " << field->relations;
  }
  for (const char* name : {"Hex", "RGB", "HSL", "HWB", "CIE Lab", "CIE LCH", "Oklab", "OkLCh", "HSV/HSB", "CMYK (naive)",
                           "CIE XYZ (D65)", "Decimal", "$00BBGGRR"}) {
    EXPECT_NE(Find(nodes, "text", name), nullptr) << "no field for " << name;
    EXPECT_NE(Find(nodes, "push button", std::string("Copy ") + name), nullptr) << "no Copy button for " << name;
  }
  for (const char* name : {"Pixel", "Sample", "Position", "Reference", "WCAG 2 contrast ratio", "AA normal text (4.5:1)",
                           "AA large text (3:1)", "AAA normal text (7:1)", "AAA large text (4.5:1)", "Non-text (3:1)",
                           "APCA, sample text on the reference", "APCA, reference text on the sample"})
    EXPECT_NE(Find(nodes, "text", name), nullptr) << "no field named " << name;
  EXPECT_EQ(Find(nodes, "text", "Position")->text, std::to_string(PatchAX + PatchSize / 2) + ", " +
                                                       std::to_string(PatchY + PatchSize / 2));
  // A combo box is heard by its label and its value.
  const std::map<std::string, std::string> settings{{"Zoom", "8x"}, {"Sample", "1 (the pixel)"}, {"Statistic", "mean"}};
  for (const auto& [label, value] : settings) {
    const Node* box = Find(nodes, "combo box", value);
    ASSERT_NE(box, nullptr) << "no combo box showing " << value;
    EXPECT_NE(box->relations.find("labelled by:" + label), std::string::npos) << label << ": " << box->relations;
  }
  // The kept colours: a named list, and each of its buttons named for what it does.
  EXPECT_NE(Find(nodes, "list", "Kept colours"), nullptr) << "no list of the kept colours";
  for (const char* name : {"Keep the sample", "Remove the chosen kept colour", "Clear all kept colours",
                           "Copy or save the kept colours as a palette"})
    EXPECT_NE(Find(nodes, "push button", name), nullptr) << "no button " << name;
  const Node* set = Find(nodes, "push button", "Set the typed reference");
  ASSERT_NE(set, nullptr);
  EXPECT_TRUE(set->keyBindings.starts_with("Press=Alt+Y")) << set->keyBindings;
  const Node* fromReadout = Find(nodes, "push button", "Reference from the readout");
  ASSERT_NE(fromReadout, nullptr);
  EXPECT_TRUE(fromReadout->keyBindings.starts_with("Press=Alt+R")) << fromReadout->keyBindings;
  // The switch between the display's values and sRGB, with its Alt letter; with no profile on
  // this server, the sample in sRGB is the pixel's value, and the window says why.
  const Node* srgbSwitch = Find(nodes, "check box", "sRGB values");
  ASSERT_NE(srgbSwitch, nullptr);
  // (Qt names a check box's letter as typed, a push button's in capitals.)
  EXPECT_TRUE(srgbSwitch->keyBindings.starts_with("Toggle=Alt+v") || srgbSwitch->keyBindings.starts_with("Toggle=Alt+V"))
      << srgbSwitch->keyBindings;
  ASSERT_NE(Find(nodes, "text", "Sample in sRGB"), nullptr);
  EXPECT_EQ(Find(nodes, "text", "Sample in sRGB")->text, "#C83228");
  EXPECT_TRUE(std::any_of(nodes.begin(), nodes.end(), [](const Node& n) {
    return n.role == "label" && n.name == "This monitor has no colour profile: its values are sRGB";
  }));
  for (const char* name : {"Pixel colour", "Sample colour", "Reference colour"}) {
    const Node* swatch = Find(nodes, "image", name);
    ASSERT_NE(swatch, nullptr) << name;
  }
  EXPECT_EQ(Find(nodes, "image", "Pixel colour")->description, Described(PatchA));
  const Node* loupe = Find(nodes, "image", "Magnified pixels");
  ASSERT_NE(loupe, nullptr);
  EXPECT_EQ(loupe->description, "21 by 21 pixels at 8x, the sampled 1 by 1 outlined");

  // The pointer moves: the values a screen reader reads move with it. (Onto a patch left of
  // where the inspector opens.)
  screen_->Fill(PatchAX, PatchY - 100, PatchSize, PatchSize, PatchB.red, PatchB.green, PatchB.blue);
  screen_->MovePointer(PatchAX + PatchSize / 2, PatchY - 100 + PatchSize / 2);
  const std::vector<Node> after = TreeWith("Hex", [](const Node& n) { return n.text == "#1E9050"; });
  EXPECT_TRUE(std::any_of(after.begin(), after.end(), [](const Node& n) {
    return n.role == "text" && n.name == "RGB" && n.text == "rgb(30, 144, 80)";
  })) << "the forms did not follow the pointer: " << [&] {
    std::string texts;
    for (const Node& n : after)
      if (n.role == "text") texts += n.name + "=" + n.text + " ";
    return texts;
  }();
}

}  // namespace
}  // namespace tintscope::test
