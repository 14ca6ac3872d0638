#include "KeyOptions.h"

#include <stdexcept>

namespace tintscope {

namespace {

KeyCombination Default(std::string_view text) {
  auto parsed = ParseKeyCombination(text);
  if (auto* key = std::get_if<KeyCombination>(&parsed)) return *key;
  throw std::logic_error("a default key that does not parse: " + std::get<std::string>(parsed));
}

bool IsNone(std::string_view value) {
  return value.size() == 4 && (value[0] | 0x20) == 'n' && (value[1] | 0x20) == 'o' && (value[2] | 0x20) == 'n' &&
         (value[3] | 0x20) == 'e';
}

}  // namespace

GlobalKeyChoice DefaultGlobalKeys() { return {Default(DefaultKeepKey), Default(DefaultPauseKey)}; }

std::string ReadKeyOption(std::string_view option, std::string_view value, std::optional<KeyCombination>& key) {
  if (IsNone(value)) {
    key.reset();
    return {};
  }
  auto parsed = ParseKeyCombination(value);
  if (auto* combination = std::get_if<KeyCombination>(&parsed)) {
    key = *combination;
    return {};
  }
  return std::string(option) + " " + std::get<std::string>(parsed);
}

std::string CheckGlobalKeys(const GlobalKeyChoice& keys) {
  if (keys.Keep && keys.Pause && *keys.Keep == *keys.Pause)
    return "--keep-key and --pause-key are both " + keys.Keep->Text() + ": give one of them another key, or none";
  return {};
}

std::vector<std::string> KeysOffLines(const std::vector<KeyOff>& off) {
  std::vector<std::string> lines;
  std::vector<bool> said(off.size(), false);
  for (std::size_t i = 0; i < off.size(); ++i) {
    if (said[i]) continue;
    std::vector<std::string> ids{off[i].Id};
    for (std::size_t j = i + 1; j < off.size(); ++j)
      if (!said[j] && off[j].Problem == off[i].Problem) {
        ids.push_back(off[j].Id);
        said[j] = true;
      }
    std::string named = ids.front();
    for (std::size_t k = 1; k < ids.size(); ++k) named += (k + 1 == ids.size() ? " and " : ", ") + ids[k];
    lines.push_back("the " + named + (ids.size() == 1 ? " key is off: " : " keys are off: ") + off[i].Problem);
  }
  return lines;
}

}  // namespace tintscope
