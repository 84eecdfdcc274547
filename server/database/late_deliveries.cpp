#include "server/database/late_deliveries.h"

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/id_pool.h"
#include "server/database/deliveries.h"
#include "services/database/query_thread.h"
#include "services/players_online.h"
#include "world/creatures/player.h"

namespace {

// The name of the player of each slot whose login read no deliveries; "" for none. The
// name tells him from whoever takes the slot after him.
std::array<std::string, MAX_PLAYERS> unread;

// The delivery bot's round for what was read: each parcel looked at, then claimed and
// given, at most one read's worth. One held in the staff's stocks takes nothing, as at a
// login: it waits for his next. The account's hold does not keep him back: it came with
// another character of his account who entered while the read waited (AccountHold).
void hand_out(int slot, const std::string& name, std::vector<Delivery> rows) {
  const Player* p = in_game_player(slot);
  if (!p || p->name != name || p->staff_stocks() != 0) return;
  const size_t most = rows.size();
  const LoginDeliveries read(slot, std::move(rows), AccountHold::passes);
  for (size_t parcel = 0; parcel < most; ++parcel) {
    Item item;
    int qty = 0;
    deliveries_check(slot, item, qty);
    if (qty == 0) return;
    deliveries_send_one(slot);
  }
}

}  // namespace

void note_login_deliveries(int slot, bool read) {
  if (slot < 0 || slot >= MAX_PLAYERS) return;
  const Player* p = in_game_player(slot);
  unread[static_cast<size_t>(slot)] = read || !p ? "" : p->name;
}

void hand_out_late_deliveries() {
  if (database_state() != DatabaseState::connected) return;
  for (int slot = 0; slot < MAX_PLAYERS; ++slot) {
    std::string& name = unread[static_cast<size_t>(slot)];
    if (name.empty()) continue;
    const Player* p = in_game_player(slot);
    if (!p || p->name != name) {
      name.clear();
      continue;
    }
    using Read = std::optional<std::vector<Delivery>>;
    // The answer takes the read by reference: taken by value, gcc 12 warns falsely
    // (-Wmaybe-uninitialized) that the rows of the nested optional it destroys may be
    // uninitialized, inside the library's call of the answer, where no pragma here reaches.
    const bool asked = ask_database<Read>(
        "late deliveries", [account = p->account_name] { return waiting_deliveries(account); },
        [slot, name](std::optional<Read>&& read) {
          // Not read after all (the database away again): asked again once it answers.
          if (!read || !*read) {
            const Player* q = in_game_player(slot);
            if (q && q->name == name) unread[static_cast<size_t>(slot)] = name;
            return;
          }
          hand_out(slot, name, std::move(**read));
        });
    if (asked) name.clear();
  }
}
