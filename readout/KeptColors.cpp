#include "KeptColors.h"

#include <algorithm>

namespace tintscope {

std::optional<KeptColors::Kept> KeptColors::Keep(const ScreenSample& sample, KeptTime time) {
  if (sample.Color < 0) return std::nullopt;
  Kept kept{++lastId_, false};
  if (colors_.size() == Capacity) {
    colors_.pop_back();
    kept.OldestDropped = true;
  }
  // Newest first: a front insertion moves at most Capacity entries, and the writers take the
  // list as one contiguous span in the order shown.
  colors_.insert(colors_.begin(), KeptColor{kept.Id, sample, RgbOf(sample.Color), time});
  return kept;
}

bool KeptColors::Remove(std::uint64_t id) {
  const auto found = std::find_if(colors_.begin(), colors_.end(), [id](const KeptColor& c) { return c.Id == id; });
  if (found == colors_.end()) return false;
  colors_.erase(found);
  return true;
}

void KeptColors::Clear() { colors_.clear(); }

const KeptColor* KeptColors::Find(std::uint64_t id) const {
  const auto found = std::find_if(colors_.begin(), colors_.end(), [id](const KeptColor& c) { return c.Id == id; });
  return found == colors_.end() ? nullptr : &*found;
}

}  // namespace tintscope
