#pragma once
// Counts, through the X server's RECORD extension, the requests of one opcode that given
// clients send. The soak counts a program's ticks this way: each tick that reads the screen
// sends exactly one GetImage, and the server sees every one of them.

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

struct xcb_connection_t;

namespace tintscope::soak {

class RequestCounter {
 public:
  // Starts counting the requests with this core opcode from clients (resource bases).
  RequestCounter(const std::string& displayName, const std::vector<std::uint32_t>& clients, std::uint8_t opcode);
  ~RequestCounter();
  RequestCounter(const RequestCounter&) = delete;
  RequestCounter& operator=(const RequestCounter&) = delete;

  std::uint64_t Count() const { return count_.load(std::memory_order_relaxed); }

 private:
  void Receive();

  xcb_connection_t* control_ = nullptr;  // creates and ends the recording
  xcb_connection_t* data_ = nullptr;     // the recording's stream of intercepted requests
  std::uint32_t context_ = 0;
  std::uint8_t opcode_;
  std::atomic<std::uint64_t> count_{0};
  std::thread receiver_;
};

}  // namespace tintscope::soak
