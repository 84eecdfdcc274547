#pragma once
// Players in the game on drawn server levels, each with a real client connected over
// loopback, so that a test reads the view lines exactly as a client receives them. The
// expected lines are written out with the reference encoders below, which know the wire
// forms only from their definition (base 222: digit d is the byte 33 + d, most
// significant first, -1 the single byte 31, other negatives byte 29 and the magnitude).
//
// Everything global the tests touch (the common library's globals, the levels, the player
// records, the monsters, the network object's connections, the view's services and pending
// lines) is put back afterwards.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "common/net/socket.h"
#include "platform/sockets.h"
#include "tests/levels/smap_fixture.h"
#include "tests/saved_global.h"
#include "tests/server/test_client.h"
#include "world/creatures/player.h"
#include "world/view/pending_lines.h"
#include "world/view/view_services.h"

namespace viewtest {

using Lines = std::deque<std::string>;

inline const std::string RS(1, '\x1e');
inline const std::string ESC(1, '\x1b');

// Base 222, from its definition.
inline std::string b222(int64_t v) {
  if (v == -1) return std::string(1, '\x1f');
  const bool negative = v < 0;
  uint64_t m = negative ? static_cast<uint64_t>(-v) : static_cast<uint64_t>(v);
  std::vector<char> digits;
  do {
    digits.push_back(static_cast<char>(33 + m % 222));
    m /= 222;
  } while (m > 0);
  std::string out = negative ? std::string(1, '\x1d') : std::string();
  out.append(digits.rbegin(), digits.rend());
  return out;
}

// The view-state number: light + 2 in bits 0-3, health in 4-10, the alignment's number in
// 11-13 (e 1, n 2, p 3, s 4, f 5, anything else 0), large in 14, status from bit 15.
inline std::string view_state(int light, int health, char align, bool large, int status) {
  const std::string letters = "?enpsf";
  const size_t a = letters.find(align);
  const int64_t align_number = a == std::string::npos || a == 0 ? 0 : static_cast<int64_t>(a);
  return b222((light + 2) | (health << 4) | (align_number << 11) | ((large ? 1 : 0) << 14) |
              (static_cast<int64_t>(status) << 15));
}

// An item's compact text: the code word, then ESC and the extension word when it is not
// 0, then (with a name) ESC, the extension or nothing, ESC and the name.
inline std::string compact(uint32_t code, uint32_t ext = 0, const std::string& name = "") {
  std::string out = b222(static_cast<int32_t>(code));
  if (ext != 0) out += ESC + b222(static_cast<int32_t>(ext));
  if (!name.empty()) out += (ext == 0 ? ESC : std::string()) + ESC + name;
  return out;
}

inline std::string object_entry(const std::string& item, int x, int y, int count = 0, int light = -1) {
  return RS + b222(-1) + " " + item + " " + b222(x) + " " + b222(y) + " " + view_state(light, count, 'n', false, 0);
}

inline std::string creature_entry(int id, const std::string& body, int x, int y, const std::string& state,
                                  int direction = 0) {
  return RS + b222(id) + " " + body + " " + b222(x) + " " + b222(y) + " " + state + " " +
         std::to_string(direction);
}

inline std::string position(int x, int y, int level) {
  return "R " + b222(x) + " " + b222(y) + " " + b222(level);
}

// The view's services and the pending lines.
class SavedView {
 public:
  SavedView() {
    for (int i = 0; i < MAX_PLAYERS; ++i)
      pending_[static_cast<size_t>(i)] = std::make_unique<SavedGlobal<std::string>>(pending_player_lines[i]);
  }

 private:
  SavedGlobal<ViewServices> services_{view_services};
  std::array<std::unique_ptr<SavedGlobal<std::string>>, MAX_PLAYERS> pending_;
};

class ViewTest : public SMapTest {
 protected:
  static constexpr const char* MARK = "#end of test lines";
  static constexpr int LEVEL = 7;

  void SetUp() override {
    SMapTest::SetUp();
    world_time = 12 * 60;  // noon
    ASSERT_EQ(0, net.sckListen(0, MAX_PLAYERS));
  }
  void TearDown() override {
    for (int i = 0; i < MAX_PLAYERS; ++i) net.close_connection(i);
    platform::close_socket(net.listen_sock);
    net.listen_sock = -1;
    net.group_depth = 0;
    SMapTest::TearDown();
  }

  // A floor level of w x h in the level table under number n.
  SMap& add_level(int w = 40, int h = 40, int n = LEVEL) { return install(open_level(w, h, n)); }

  // A client connected to `slot` and its player in the game at (x, y) of the level.
  Player& join(int slot, const std::string& name, SMap& map, int x, int y) {
    clients_[static_cast<size_t>(slot)] = connect_to_slot(net, slot);
    player_ids.mark_used(slot);
    Player& p = player_table[slot];
    p.reset();
    p.name = name;
    p.in_use = true;
    p.entered = true;
    p.hp = 10;
    place_player(map, slot, x, y);
    return p;
  }

  // Everything slot's client has received since the last call, batches unpacked.
  Lines lines(int slot) {
    net.sckSend(slot, MARK);
    return clients_[static_cast<size_t>(slot)]->receive_until(MARK);
  }

  SavedView view_saved_;
  std::array<std::unique_ptr<TestClient>, MAX_PLAYERS> clients_;
};

}  // namespace viewtest
