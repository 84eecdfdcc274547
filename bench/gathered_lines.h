#pragma once
// The lines a bench's code sends, gathered by the transport's group send instead of going
// out, and dropped.
#include <algorithm>
#include <string>

#include "common/net/socket.h"

// Opens a group on `net` for the lines and takes what gathered, counting its bytes.
struct Gathered {
  Gathered() { net.set_group_send(); }
  ~Gathered() { net.group_depth = 0; }
  size_t take() {
    size_t n = 0;
    for (std::string& g : net.group_buffer) {
      n += g.size();
      if (!g.empty()) messages += 1 + static_cast<size_t>(std::count(g.begin(), g.end(), '\x05'));
      g.clear();
    }
    return n;
  }
  size_t messages = 0;  // what the clients take one per pass
  std::string joined() const {
    std::string all;
    for (const std::string& g : net.group_buffer) all += g;
    return all;
  }
};
