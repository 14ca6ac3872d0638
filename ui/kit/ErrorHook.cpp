#include "ErrorHook.h"

#include <QPointer>

#include <algorithm>
#include <vector>

namespace tintscope {

namespace {

std::vector<TApplicationEvents*>& LiveComponents() {
  static std::vector<TApplicationEvents*> components;
  return components;
}

void HandleException(std::exception_ptr error) noexcept {
  // A handler may create components (they hear the next error, not this one) or destroy any,
  // its own included: each is looked at through a guard that a destroyed one clears, and its
  // handler is called through a copy that outlives it.
  std::vector<QPointer<TApplicationEvents>> components;
  for (TApplicationEvents* events : LiveComponents()) components.emplace_back(events);
  for (const QPointer<TApplicationEvents>& events : components) {
    if (events.isNull() || !events->OnException) continue;
    const std::function<void(std::exception_ptr)> handler = events->OnException;
    try {
      handler(error);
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
