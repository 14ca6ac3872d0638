#include "ProgramClients.h"

#include <dirent.h>
#include <xcb/res.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace tintscope::soak {

namespace {

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

long ResidentKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

int OpenFds(pid_t pid) {
  DIR* dir = opendir(("/proc/" + std::to_string(pid) + "/fd").c_str());
  if (!dir) return -1;
  int count = 0;
  while (const dirent* entry = readdir(dir))
    if (entry->d_name[0] != '.') ++count;
  closedir(dir);
  return count;
}

std::string AtomName(xcb_connection_t* connection, xcb_atom_t atom) {
  Reply<xcb_get_atom_name_reply_t> reply(xcb_get_atom_name_reply(connection, xcb_get_atom_name(connection, atom), nullptr));
  if (!reply) return "atom " + std::to_string(atom);
  return std::string(xcb_get_atom_name_name(reply.get()), static_cast<std::size_t>(xcb_get_atom_name_name_length(reply.get())));
}

}  // namespace

std::vector<std::uint32_t> ClientsOf(xcb_connection_t* connection, pid_t pid) {
  const xcb_res_client_id_spec_t everyPid{0, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
  xcb_generic_error_t* error = nullptr;
  Reply<xcb_res_query_client_ids_reply_t> reply(
      xcb_res_query_client_ids_reply(connection, xcb_res_query_client_ids(connection, 1, &everyPid), &error));
  std::free(error);
  if (!reply) throw std::runtime_error("the X server does not answer X-Resource client queries");
  std::vector<std::uint32_t> clients;
  for (auto ids = xcb_res_query_client_ids_ids_iterator(reply.get()); ids.rem; xcb_res_client_id_value_next(&ids)) {
    if (xcb_res_client_id_value_value_length(ids.data) < 1) continue;
    const auto& [id, length] = *ids.data;  // the client's resource base, then the value's size
    if (static_cast<pid_t>(*xcb_res_client_id_value_value(ids.data)) == pid) clients.push_back(id.client);
  }
  return clients;
}

Holdings HoldingsOf(xcb_connection_t* connection, pid_t pid) {
  Holdings holdings;
  holdings.residentKiB = ResidentKiB(pid);
  holdings.openFds = OpenFds(pid);
  for (std::uint32_t client : ClientsOf(connection, pid)) {
    Reply<xcb_res_query_client_resources_reply_t> resources(
        xcb_res_query_client_resources_reply(connection, xcb_res_query_client_resources(connection, client), nullptr));
    if (resources) {
      for (auto types = xcb_res_query_client_resources_types_iterator(resources.get()); types.rem; xcb_res_type_next(&types))
        holdings.xResources[AtomName(connection, types.data->resource_type)] += types.data->count;
    }
    Reply<xcb_res_query_client_pixmap_bytes_reply_t> bytes(
        xcb_res_query_client_pixmap_bytes_reply(connection, xcb_res_query_client_pixmap_bytes(connection, client), nullptr));
    if (bytes) holdings.pixmapBytes += (std::uint64_t{bytes->bytes_overflow} << 32) + bytes->bytes;
  }
  return holdings;
}

std::string Describe(const Holdings& holdings) {
  std::ostringstream out;
  out << "VmRSS " << holdings.residentKiB << " KiB, " << holdings.openFds << " fds, X resources:";
  for (const auto& [type, count] : holdings.xResources) out << " " << type << "=" << count;
  out << " pixmap-bytes=" << holdings.pixmapBytes;
  return out.str();
}

}  // namespace tintscope::soak
