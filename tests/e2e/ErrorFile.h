#pragma once
// A temporary file for a program's standard error, read back whole and removed at the end.

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

namespace tintscope::test {

class ErrorFile {
 public:
  ErrorFile() {
    char path[] = "/tmp/tintscope-stderr-XXXXXX";
    const int fd = mkstemp(path);
    if (fd >= 0) close(fd);
    path_ = path;
  }
  ~ErrorFile() { unlink(path_.c_str()); }
  ErrorFile(const ErrorFile&) = delete;
  ErrorFile& operator=(const ErrorFile&) = delete;

  const std::string& Path() const { return path_; }
  std::string Text() const {
    std::ifstream in(path_);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::string path_;
};

}  // namespace tintscope::test
