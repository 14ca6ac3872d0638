#pragma once
// What a running program holds, seen from outside: its resident memory and open file
// descriptors from /proc, and its X server resources through the X-Resource extension, summed
// over every connection the program has open (the toolkit's and the screen source's).

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct xcb_connection_t;

namespace tintscope::soak {

struct Holdings {
  long residentKiB = -1;                        // VmRSS
  int openFds = -1;                             // entries of /proc/PID/fd
  std::map<std::string, std::uint32_t> xResources;  // count per resource type, as xrestop lists them
  std::uint64_t pixmapBytes = 0;
};

// The X clients (their resource bases) that the process pid has connected, as the server
// knows them from the connection's credentials.
std::vector<std::uint32_t> ClientsOf(xcb_connection_t* connection, pid_t pid);

Holdings HoldingsOf(xcb_connection_t* connection, pid_t pid);

std::string Describe(const Holdings& holdings);

}  // namespace tintscope::soak
