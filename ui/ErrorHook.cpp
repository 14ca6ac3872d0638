#include "ErrorHook.h"

#include <algorithm>
#include <vector>

namespace tintscope {

namespace {

std::vector<TApplicationEvents*>& LiveComponents() {
  static std::vector<TApplicationEvents*> components;
  return components;
}

void HandleException(std::exception_ptr error) noexcept {
  // Copied: a handler may create or destroy components.
  const std::vector<TApplicationEvents*> components = LiveComponents();
  for (TApplicationEvents* events : components) {
    if (!events->OnException) continue;
    try {
      events->OnException(error);
    } catch (...) {
      // An error inside the error handler has nowhere left to go.
    }
  }
}

}  // namespace

TApplicationEvents::TApplicationEvents(QObject* owner) : QObject(owner) { LiveComponents().push_back(this); }

TApplicationEvents::~TApplicationEvents() {
  auto& components = LiveComponents();
  components.erase(std::remove(components.begin(), components.end(), this), components.end());
}

void RunHandler(const std::function<void()>& handler) noexcept {
  try {
    handler();
  } catch (...) {
    HandleException(std::current_exception());
  }
}

}  // namespace tintscope
