#include "RequestCounter.h"

#include <xcb/record.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace tintscope::soak {

namespace {

// Categories of the recording's replies.
constexpr std::uint8_t FromClient = 1, EndOfData = 5;

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

xcb_connection_t* Connect(const std::string& displayName) {
  xcb_connection_t* connection = xcb_connect(displayName.c_str(), nullptr);
  if (xcb_connection_has_error(connection)) {
    xcb_disconnect(connection);
    throw std::runtime_error("cannot connect to " + displayName);
  }
  return connection;
}

}  // namespace

RequestCounter::RequestCounter(const std::string& displayName, const std::vector<std::uint32_t>& clients,
                               std::uint8_t opcode)
    : opcode_(opcode) {
  if (clients.empty()) throw std::runtime_error("no clients to record");
  control_ = Connect(displayName);
  data_ = Connect(displayName);

  context_ = xcb_generate_id(control_);
  xcb_record_range_t range;
  std::memset(&range, 0, sizeof range);
  range.core_requests.first = opcode;
  range.core_requests.last = opcode;
  xcb_generic_error_t* error = xcb_request_check(
      control_, xcb_record_create_context_checked(control_, context_, 0, static_cast<std::uint32_t>(clients.size()), 1,
                                                  clients.data(), &range));
  if (error) {
    std::free(error);
    throw std::runtime_error("the X server refused a RECORD context (is the extension there?)");
  }
  receiver_ = std::thread([this] { Receive(); });
}

RequestCounter::~RequestCounter() {
  // Disabling ends the stream with an end-of-data reply, which lets the receiver return.
  xcb_record_disable_context(control_, context_);
  xcb_flush(control_);
  receiver_.join();
  xcb_record_free_context(control_, context_);
  xcb_flush(control_);
  xcb_disconnect(data_);
  xcb_disconnect(control_);
}

void RequestCounter::Receive() {
  // One request, many replies: each call returns the next batch of intercepted requests.
  const xcb_record_enable_context_cookie_t cookie = xcb_record_enable_context(data_, context_);
  for (;;) {
    Reply<xcb_record_enable_context_reply_t> reply(xcb_record_enable_context_reply(data_, cookie, nullptr));
    if (!reply || reply->category == EndOfData) return;
    if (reply->category != FromClient) continue;
    // With no element headers the data is the requests themselves, back to back, each
    // carrying its length in 4-byte units (0: a big request, whose length follows).
    const std::uint8_t* data = xcb_record_enable_context_data(reply.get());
    const std::size_t size = static_cast<std::size_t>(xcb_record_enable_context_data_length(reply.get()));
    std::size_t at = 0;
    std::uint64_t found = 0;
    while (at + 4 <= size) {
      std::uint16_t units;
      std::memcpy(&units, data + at + 2, sizeof units);
      std::size_t length = std::size_t{units} * 4;
      if (units == 0 && at + 8 <= size) {
        std::uint32_t bigUnits;
        std::memcpy(&bigUnits, data + at + 4, sizeof bigUnits);
        length = std::size_t{bigUnits} * 4;
      }
      if (data[at] == opcode_) ++found;
      if (length == 0) break;
      at += length;
    }
    count_.fetch_add(found, std::memory_order_relaxed);
  }
}

}  // namespace tintscope::soak
