#include "StandardOutput.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

namespace tintscope {

void KeepRunningOnBrokenPipe() { signal(SIGPIPE, SIG_IGN); }

bool StandardOutputGone() {
  // Asking for no event at all still reports POLLERR on a pipe whose reading end has closed,
  // and POLLHUP on a socket whose peer has; a file or terminal reports neither.
  pollfd output{STDOUT_FILENO, 0, 0};
  return poll(&output, 1, 0) == 1 && (output.revents & (POLLERR | POLLHUP)) != 0;
}

}  // namespace tintscope
