#include "rules/queued_casts.h"

#include "common/items/item.h"
#include "common/log.h"
#include "common/utils.h"
#include "rules/spells.h"
#include "services/inventory.h"
#include "services/players_online.h"
#include "world/creatures/lookups.h"
#include "world/creatures/player.h"

namespace {

constexpr int CAST_WENT_OFF = 1;

// "name|item": the two parts, or false for a key of any other shape.
bool split_given_key(const std::string& key, std::string& name, std::string& item) {
  const size_t bar = key.find('|');
  if (bar == std::string::npos || key.find('|', bar + 1) != std::string::npos) return false;
  name = key.substr(0, bar);
  item = key.substr(bar + 1);
  return true;
}

}  // namespace

void queue_spell_cast(int slot, const std::string& line) {
  Player* p = get_player_ptr(slot, true);
  if (!p) return;
  if (p->queued_casts.size() >= MAX_QUEUED_CASTS) {
    writelog("queued cast dropped for plyr %d: %zu waiting", slot, p->queued_casts.size());
    return;
  }
  p->queued_casts.push_back(line);
}

void run_queued_casts(int slot) {
  for (;;) {
    // The cast may remove the caster: look him up again before each line.
    Player* p = get_player_ptr(slot, true);
    if (!p || p->queued_casts.empty()) return;
    const std::string line = std::move(p->queued_casts.front());
    p->queued_casts.pop_front();
    if (plyr_cast_spell(slot, line, true, Item()) == CAST_WENT_OFF) return;
  }
}

void recover_ammo(Sentient* s) {
  if (!s) return;
  // A copy: giving items runs no script today, but the creature's map must not change
  // under the walk if one ever does.
  const std::map<std::string, int> given = s->items_given;
  for (const auto& [key, count] : given) {
    std::string name, item_text;
    if (!split_given_key(key, name, item_text)) continue;
    const int id = get_player_id_from_name(name);
    if (id < 0 || id >= MAX_PLAYERS || !in_game_player(id)) continue;
    if (int_rand(10) < 5 && count > 0) give_item(id, Item(item_text), count, false);
  }
}
