#pragma once
// The servers the intro offers: "dat/serverlist.txt" (a shared data file the server keeps
// current), one server a line as "name:host:port", then always the local server.
#include <string>
#include <string_view>
#include <vector>

struct server_entry {
  std::string host;  // a name or a dotted address
  int port = 0;
  std::string name;  // shown on the forms
};

extern std::vector<server_entry> server_list;

constexpr const char* SERVER_LIST_FILE = "dat/serverlist.txt";
constexpr int LOCAL_SERVER_PORT = 28889;

// The entries of the file's text: lines of exactly three fields with a port of 1..65535
// (others are skipped, a bad port with a log line), in the file's order.
std::vector<server_entry> parse_server_list(std::string_view text);
// Rebuilds server_list from the file (none when it is missing) and appends "Local Host".
void load_server_list();
