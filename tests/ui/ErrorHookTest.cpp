// The error hook's handlers: every live component hears an error once, and a handler may
// destroy components, its own included, without the hook calling into a destroyed one (the
// sanitizer run sees any such call).

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "ErrorHook.h"

namespace tintscope {
namespace {

void Throw() { RunHandler([] { throw std::runtime_error("boom"); }); }

TEST(ErrorHookTest, HandlersThatDestroyComponentsLeaveNoCallIntoThem) {
  std::vector<int> heard;
  auto first = std::make_unique<TApplicationEvents>(nullptr);
  auto second = std::make_unique<TApplicationEvents>(nullptr);
  auto third = std::make_unique<TApplicationEvents>(nullptr);
  // The first handler destroys the second component and itself; the third still hears it.
  first->OnException = [&](std::exception_ptr) {
    heard.push_back(1);
    second.reset();
    first.reset();
  };
  second->OnException = [&](std::exception_ptr) { heard.push_back(2); };
  third->OnException = [&](std::exception_ptr) {
    heard.push_back(3);
    // One made during the error hears the next one only.
    if (!second) {
      second = std::make_unique<TApplicationEvents>(nullptr);
      second->OnException = [&](std::exception_ptr) { heard.push_back(4); };
    }
  };
  Throw();
  EXPECT_EQ(heard, (std::vector<int>{1, 3}));
  EXPECT_FALSE(first);

  heard.clear();
  Throw();
  EXPECT_EQ(heard, (std::vector<int>{3, 4}));
}

}  // namespace
}  // namespace tintscope
