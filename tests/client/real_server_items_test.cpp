// The combat and item lines as the real drelsv sends them, in one play of Anna: a stone
// hurts her ('D'), she strikes the rat beside her
// ('A'), readies an item and reports it ('#'), and asks for her inventory again ("i");
// then a second login shows that the server kept what she readied.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "client/item_lists.h"
#include "client/item_messages.h"
#include "client/local_player.h"
#include "client/object_lists.h"
#include "client/registry/timed_effects.h"
#include "client/requests.h"
#include "client/sound.h"
#include "client/start_flags.h"
#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "common/net/socket.h"
#include "tests/client/real_server_fixture.h"

namespace {

// Anna wakes in the town at (22, 8) beside a held rat at (23, 8); on every login she is
// given a cap and a stone hurts her.
const char* const SCRIPT = R"(
function new_player(id)
  local p = get_player_ptr(id, false)
  p.map_level = 1
  p.x = 22
  p.y = 8
end

function post_login(id)
  local rat = spawn_at(0x210, 23, 8, 1, false)
  if rat then
    rat.immobile = true
    -- Held, so that only the stone hurts her.
    rat:set_health(HN_HELD, 30000)
  end
  give_item(id, Item(0x45), 1, true)
  hurt(id, 1, "a falling stone")
end
)";

// The carried items as "code x quantity" lines in list order.
std::string inventory_text() {
  std::ostringstream out;
  for (const item_list_node* n = inventory.head; n; n = n->next)
    if (!is_in_bank(n->item)) out << n->item.str() << " x" << n->quantity << "\n";
  return out.str();
}

class RealServerItems : public RealServer {
 protected:
  RealServerItems() {
    spit(server_.path("scripts/players.lua"), slurp(server_.path("scripts/players.lua")) + SCRIPT);
    remove_spawners("smaps/lvl001.fea");
    sound.observer = [this](const char* what, int which, int) {
      if (std::string(what) == "kind") sounds_.push_back(which);
    };
  }

  static bool ready() { return in_game && level_ready && data_ready && inventory_synced; }

  // A carried item Anna can put on that she does not wear yet, else the empty item.
  static Item something_to_ready() {
    for (const item_list_node* n = inventory.head; n; n = n->next) {
      const char type = wl.get_type(n->item);
      if (count_readied(n->item) == 0 && (type == ITEM_TORSO || type == ITEM_HAT || type == ITEM_BOOTS || type == ITEM_WEAPON))
        return n->item;
    }
    return Item();
  }

  bool said_starting(const std::string& start) const {
    for (const std::string& m : display_.messages)
      if (m.rfind(start, 0) == 0) return true;
    return false;
  }

  // The server has removed a player this many times since it started.
  bool wait_for_removals(int n) {
    for (int waited = 0; waited < 20000; waited += 20) {
      const std::string log = server_.log();
      int seen = 0;
      for (size_t at = log.find("quit/removed"); at != std::string::npos; at = log.find("quit/removed", at + 1)) ++seen;
      if (seen >= n) return true;
      platform::sleep_ms(20);
    }
    return false;
  }

  std::vector<int> sounds_;
};

TEST_F(RealServerItems, CombatLinesReadyingAndTheInventoryResync) {
  ASSERT_TRUE(server_.start_listening()) << server_.log();
  create_anna();
  if (HasFatalFailure()) return;

  Item readied;
  std::string before_resync;
  bool struck = false;
  const Item stray(0x46);  // an iron helm she does not carry
  input_.action([] {}, [] { return ready() && me.hp > 0 && objlist.find_at(23, 8) != nullptr; });
  // The stone's damage arrived with the login.
  input_.action([] {}, [this] { return display_.said("You took damage from a falling stone! (1 damage)"); });
  input_.action([&] {
    // Strike the rat with what is in hand.
    const item_list_node* rat = objlist.find_at(23, 8);
    net.sckSend("a n 23 8 1 %d 1000 0 %s", rat ? rat->id : -1, me.weapon.str().c_str());
    struck = true;
  }, [this] { return display_.said("You took damage from a falling stone! (1 damage)"); });
  input_.action([&] {
    readied = something_to_ready();
    ASSERT_TRUE(readied.isValid()) << inventory_text();
    ready_item(readied);
    EXPECT_GT(count_readied(readied), 0);
    send_arms_sync();
    before_resync = inventory_text();
    // A copy of the inventory gone astray: the resync puts it right.
    inventory.add(stray, 7, 1);
    net.sckSend("i");
  }, [&] { return struck && said_starting("Attack with "); });
  input_.action([this] { display_.press_close_button(); },
                [&] { return !before_resync.empty() && inventory_synced && inventory.get_qty(stray) == 0 && ready(); });
  EXPECT_EQ(0, run_client(server_.dir(), {"-s"})) << display_.transcript();
  ASSERT_TRUE(wait_for_removals(2)) << server_.log();
  EXPECT_EQ(before_resync, inventory_text()) << "the server's resync rebuilt the same inventory";
  EXPECT_NE(std::find(sounds_.begin(), sounds_.end(), 4), sounds_.end()) << "a man's pain";
  ASSERT_TRUE(readied.isValid());

  // Logged in again: the equipment line holds what she readied.
  for (int i = 0; i < 16; ++i)
    if (Item* slot = me.equipment_slot(i)) *slot = Item();
  int readied_after = -1;
  input_.action([&] {
    readied_after = count_readied(readied);
    display_.press_close_button();
  }, [] { return ready(); });
  EXPECT_EQ(0, run_client(server_.dir(), {"-s"})) << display_.transcript();
  EXPECT_GT(readied_after, 0) << readied.str();
}

}  // namespace
