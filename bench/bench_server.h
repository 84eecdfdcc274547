#pragma once
// What the server benches share: a working folder of their own for everything the server
// writes, and players in the game on loopback connections to the server's network object.
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/id_pool.h"
#include "common/log.h"
#include "common/net/socket.h"
#include "platform/sockets.h"
#include "bench/bench_folder.h"
#include "world/creatures/player.h"

// The working folder with the server's data folders, removed at exit; `ok` false when it
// could not be made (the working folder is then left alone).
struct BenchFolder {
  BenchFolder() {
    path = make_bench_folder("server");
    if (path.empty()) return;
    ok = true;
    old = std::filesystem::current_path();
    for (const char* d : {"etc", "sdat", "splayers", "dat"}) std::filesystem::create_directories(path / d);
    std::filesystem::current_path(path);
    log_file_name = (path / "sv_log.txt").string();
  }
  ~BenchFolder() {
    if (!ok) return;
    std::filesystem::current_path(old);
    remove_bench_folder(path);
  }
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;
  std::filesystem::path path, old;
  bool ok = false;
};

// Players in slots 0 .. count-1, each in the game (and ready) with a client connected.
class BenchPlayers {
 public:
  // False when the network object could not listen or a client could not connect.
  bool connect(int count) {
    if (net.sckListen(0, MAX_PLAYERS) != 0) return false;
    for (int slot = 0; slot < count; ++slot) {
      clients.push_back(std::make_unique<Socket>(0));
      if (clients.back()->skcConnect("127.0.0.1", net.listening_port()) != 0) return false;
      platform::wait_readable(net.listen_sock, 2000);
      std::string ip;
      if (net.getconnection(slot, ip) != 0) return false;
      player_ids.mark_used(slot);
      Player& p = player_table[slot];
      p.reset();
      p.id = slot;
      p.name = "Player" + std::to_string(slot);
      p.account_name = "account" + std::to_string(slot);
      p.in_use = p.entered = true;
      p.map_level = static_cast<short>(slot);
    }
    return true;
  }
  // Reads what the client of the slot was sent; the number of lines.
  int drain(int slot) {
    int lines = 0;
    std::string payload;
    while (clients[static_cast<size_t>(slot)]->get_message(0, payload) == 1) ++lines;
    return lines;
  }
  // Reads everything the clients were sent, so that the server's sends never back up; the
  // number of lines read.
  int drain() {
    int lines = 0;
    for (auto& client : clients) {
      std::string payload;
      while (client->get_message(0, payload) == 1) ++lines;
    }
    return lines;
  }

  std::vector<std::unique_ptr<Socket>> clients;
};

// The value below which the share p (0..1) of the samples lie.
inline double percentile(std::vector<int64_t>& v, double p) {
  if (v.empty()) return 0;
  size_t k = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
  return static_cast<double>(v[k]);
}
