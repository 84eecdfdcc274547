#include "client/server_list.h"

#include "common/log.h"
#include "common/strings.h"
#include "platform/textfile.h"

std::vector<server_entry> server_list;

namespace {

// The port field as a number; 0 when it is none or out of range. A CR left at the end of
// a line written on another system is no part of it.
int parse_port(std::string field) {
  while (!field.empty() && (field.back() == '\r' || field.back() == ' ')) field.pop_back();
  if (field.empty() || field.size() > 5) return 0;
  int port = 0;
  for (char c : field) {
    if (c < '0' || c > '9') return 0;
    port = port * 10 + (c - '0');
  }
  return port <= 65535 ? port : 0;
}

}  // namespace

std::vector<server_entry> parse_server_list(std::string_view text) {
  std::vector<server_entry> out;
  std::vector<std::string> lines, fields;
  split(text, "\n", lines);
  for (const std::string& line : lines) {
    if (split(line, ":", fields) != 2) continue;
    const int port = parse_port(fields[2]);
    if (port == 0) {
      writelog("server list: no port in [%s]", strip_control_bytes(line).c_str());
      continue;
    }
    out.push_back(server_entry{fields[1], port, fields[0]});
  }
  return out;
}

void load_server_list() {
  server_list = parse_server_list(platform::read_binary_file(SERVER_LIST_FILE).value_or(""));
  server_list.push_back(server_entry{"localhost", LOCAL_SERVER_PORT, "Local Host"});
}
