#pragma once
// The colours the user keeps while picking: newest first, in memory only (nothing is saved, as
// nothing else is), at most Capacity of them. Not for use from two threads at once.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "ColorTypes.h"
#include "Srgb.h"

namespace tintscope {

using KeptTime = std::chrono::system_clock::time_point;

struct KeptColor {
  std::uint64_t Id = 0;  // unique in the run and never reused, so a stale one removes nothing
  ScreenSample Sample;   // where the pointer was and the value the read gave there
  Rgb8 Pixel;            // the components shown for it
  KeptTime Time;         // when it was kept
  friend bool operator==(const KeptColor&, const KeptColor&) = default;
};

class KeptColors {
 public:
  // Enough for a long session of picking; past it the oldest goes, so keeping never fails and
  // the list a user scrolls stays short enough to read.
  static constexpr std::size_t Capacity = 500;

  struct Kept {
    std::uint64_t Id = 0;
    bool OldestDropped = false;  // the list was full: its oldest colour went to make room
  };
  // Keeps the sample as the newest colour. Nothing is kept for a value that is no pixel: a read
  // that failed (-1) or a system colour, which a read never gives.
  std::optional<Kept> Keep(const ScreenSample& sample, KeptTime time);
  // false when no kept colour has that id (any more).
  bool Remove(std::uint64_t id);
  void Clear();

  const std::vector<KeptColor>& Colors() const { return colors_; }  // newest first
  const KeptColor* Find(std::uint64_t id) const;

 private:
  std::vector<KeptColor> colors_;
  std::uint64_t lastId_ = 0;
};

}  // namespace tintscope
