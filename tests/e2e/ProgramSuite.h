#pragma once
// The suite of the program as a user meets it, written once and run against every program that
// the test program lists in ProgramsUnderTest (the Linux one in e2e_tests, the Windows one under
// Wine in windows_program_tests): start-up, the keyboard, the commands with their dialogs, and the
// ways of ending it. Each case starts its program afresh on a screen of known patches.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "ProgramDriver.h"

namespace tintscope::test {

// A program to run the suite against: its name, which the names of its cases carry, and its
// driver.
struct ProgramKind {
  const char* name;
  std::unique_ptr<ProgramDriver> (*make)();
};

inline void PrintTo(const ProgramKind& kind, std::ostream* out) { *out << kind.name; }

// Each test program defines it: the programs that its instances of the suite run against.
std::vector<ProgramKind> ProgramsUnderTest();

// Patches of known colour, well below where the programs' windows open.
struct Patch {
  int x, y;
  Rgb colour;
};
constexpr int PatchSize = 80;
constexpr Patch Patches[] = {
    {40, 600, {200, 50, 40}}, {160, 600, {30, 144, 80}}, {280, 600, {48, 64, 176}}, {400, 600, {230, 200, 20}}};
enum PatchName { PatchA, PatchB, PatchC, PatchD };
constexpr Rgb White{255, 255, 255};
constexpr Rgb Black{0, 0, 0};

constexpr auto Steady = std::chrono::milliseconds(300);  // 30 ticks at the default interval

// A fresh driver of the case's program, the patches painted, the pointer on patch A.
class ProgramSuite : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override { program_.reset(); }
  virtual const ProgramKind& Kind() const = 0;

  static Rgb Colour(PatchName patch) { return Patches[patch].colour; }
  void PointAt(PatchName patch);
  // Presses key in the main window and waits for the one dialog it opens, which must carry
  // title and open centred on the screen.
  std::optional<TopWindow> OpenDialog(const std::string& key, const std::string& title);

  std::unique_ptr<ProgramDriver> program_;
};

// A case run against each program.
class ProgramCase : public ProgramSuite, public testing::WithParamInterface<ProgramKind> {
 protected:
  const ProgramKind& Kind() const override { return GetParam(); }
};

// A table of cases, each row run against each program.
template <typename Row>
class ProgramTable : public ProgramSuite, public testing::WithParamInterface<std::tuple<ProgramKind, Row>> {
 protected:
  const ProgramKind& Kind() const override { return std::get<0>(this->GetParam()); }
  const Row& Case() const { return std::get<1>(this->GetParam()); }
};

// "Linux_Esc": the program's name, then the row's.
struct RowName {
  template <typename Row>
  std::string operator()(const testing::TestParamInfo<std::tuple<ProgramKind, Row>>& info) const {
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
  }
};

// Keys pressed at opening (focus on the group box): which end the program, and which do not.
struct CloseCase {
  const char* name;
  Keys keys;
  bool ends;
};
inline void PrintTo(const CloseCase& c, std::ostream* out) { *out << c.name; }
class CloseKeysTest : public ProgramTable<CloseCase> {};

}  // namespace tintscope::test
