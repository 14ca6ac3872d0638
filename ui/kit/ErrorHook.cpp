#include "ErrorHook.h"

#include <QPointer>

#include <algorithm>
#include <vector>

#include "UiLog.h"

namespace tintscope {

namespace {

std::vector<TApplicationEvents*>& LiveComponents() {
  static std::vector<TApplicationEvents*> components;
  return components;
}

const char* WhatOf(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "(not a std::exception)";
  }
}

// Nothing for the user, who is never told; whoever turned the debug messages on sees each one.
// (What the error says is looked up only then.)
void SayDebug(const std::exception_ptr& error, bool handled) noexcept {
  try {
    qCDebug(UiLog, "a handler ended on an error: %s; %s", WhatOf(error),
            handled ? "passed to OnException" : "discarded");
  } catch (...) {
    // (Out of memory for the message: it goes unsaid.)
  }
}

void HandleException(const std::exception_ptr& error) noexcept {
  // A handler may create components (they hear the next error, not this one) or destroy any,
  // its own included: each is looked at through a guard that a destroyed one clears, and its
  // handler is called through a copy that outlives it.
  std::vector<QPointer<TApplicationEvents>> components;
  for (TApplicationEvents* events : LiveComponents()) components.emplace_back(events);
  SayDebug(error, std::any_of(components.begin(), components.end(),
                              [](const QPointer<TApplicationEvents>& events) { return bool(events->OnException); }));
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
