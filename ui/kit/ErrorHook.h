#pragma once
// The application-wide error hook. Every event handler runs through RunHandler: an
// exception that leaves a handler ends that handler there and goes to the hook, which offers
// it to the handlers of every application-events component and otherwise discards it. No
// message for the user; the program goes on with the next event. Nothing ever crosses Qt's
// loop. What it swallowed is said as a debug message of tintscope.ui, off unless turned on.

#include <QObject>

#include <exception>
#include <functional>

namespace tintscope {

// An application-events component. With one in place, errors go to its OnException
// handler; with none attached, they are discarded.
class TApplicationEvents : public QObject {
 public:
  explicit TApplicationEvents(QObject* owner);
  ~TApplicationEvents() override;

  std::function<void(std::exception_ptr)> OnException;
};

// Runs handler; an exception that leaves it goes to the hook.
void RunHandler(const std::function<void()>& handler) noexcept;

}  // namespace tintscope
