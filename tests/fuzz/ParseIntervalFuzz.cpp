// The interval parser on any bytes: it agrees with the reference, whatever the fallback.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzCheck.h"
#include "IntervalReference.h"
#include "ParseInterval.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first four bytes choose the fallback, the rest is the text.
  std::int32_t fallback = 10;
  if (size >= 4) {
    std::memcpy(&fallback, data, 4);
    data += 4;
    size -= 4;
  }
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::int32_t parsed = tintscope::ParseInterval(text, fallback);
  const std::optional<std::int32_t> expected = tintscope::IntervalReference(text);
  FUZZ_CHECK(parsed == expected.value_or(fallback), "text of %zu bytes, fallback %d: parsed %d, reference %s %d", size,
             fallback, parsed, expected ? "value" : "fallback", expected.value_or(fallback));
  return 0;
}
