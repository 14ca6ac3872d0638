/*
 * Puts the program name before the given arguments and returns RunCommand's result unchanged.
 */
#include "Xdotool.h"

#include "RunCommand.h"

namespace tintscope::test {

bool Xdotool(const std::vector<std::string>& args) {
  std::vector<std::string> command{"xdotool"};
  command.insert(command.end(), args.begin(), args.end());
  return RunCommand(command);
}

}  // namespace tintscope::test
