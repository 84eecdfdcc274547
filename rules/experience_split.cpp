// The experience of a killed monster, shared among everyone who damaged it by the damage
// each dealt: players (with their parties), pets, and the summons of players. Each player
// who shares also makes quest progress, gets the scripts' bonus and, for a notable kill,
// its ear.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "common/config.h"
#include "common/log.h"
#include "common/message_colours.h"
#include "common/net/socket.h"
#include "common/strings.h"
#include "common/utils.h"
#include "rules/combat.h"
#include "rules/experience.h"
#include "rules/kill_rewards.h"
#include "rules/pets.h"
#include "services/players_online.h"
#include "services/script_hooks.h"
#include "world/creatures/creature_numbers.h"
#include "world/creatures/monsters.h"
#include "world/creatures/player.h"

namespace {


bool starts_with(const std::string& text, const char* head) { return text.rfind(head, 0) == 0; }

// "PET <owner> <pet name>": the owner's living pet of that name gains its share.
void give_pet_share(const std::string& key, int amount) {
  std::vector<std::string> parts;
  split(key, " ", parts);
  if (parts.size() < 3) return;
  const int owner = find_player(parts[1]);
  Player* p = owner >= 0 ? in_game_player(owner) : nullptr;
  Monster* pet = p ? get_monster_ptr(p->pet_id) : nullptr;
  if (!pet || rm_us2(pet->name) != rm_us2(parts[2]) || pet->hp <= 0) return;
  const std::string name = pet->name;
  const int r = give_xp(pet->id, amount, XpAward::quiet);
  if (r != 0) net.sckSend(owner, "M %c%s has gained a level!", COLOUR_PET, name.c_str());
  if (r == 2 && evolve_pet(owner)) net.sckSend(owner, "M %c%s has suddenly grown somewhat!", COLOUR_PET, name.c_str());
}

// The share of a player's summon goes to its owner when he dealt the blow.
void give_summon_share(const std::string& key, int monster_id, int attacker_id, int amount, int danger) {
  int owner = -1;
  if (!is_player_id(attacker_id) || std::sscanf(key.c_str(), "PLYRSUMMON id=%*d oid=%d", &owner) != 1 ||
      owner != attacker_id)
    return;
  const bool threat = is_threat_to_player(get_monster_ptr(monster_id), owner);
  give_party_xp(attacker_id, clamp_to_int(static_cast<long long>(amount) * (threat ? danger : 1)));
}

// A player's share, with what comes with it. False when the monster is gone meanwhile.
bool give_player_share(const std::string& name, int monster_id, int xp, int amount, int danger) {
  const int slot = find_player(name);
  if (slot < 0) return true;
  const bool threat = is_threat_to_player(get_monster_ptr(monster_id), slot);
  give_party_xp(slot, clamp_to_int(static_cast<long long>(amount) * (threat ? danger : 1)));
  // Every award and hook below may run a script: the two are looked up each time.
  Monster* m = get_monster_ptr(monster_id);
  if (!m) return false;
  if (Player* p = get_player_ptr(slot, true)) update_kill_quests(p, m);
  if (!(m = get_monster_ptr(monster_id))) return false;
  script_xp_bonus(m, slot, xp, amount);
  if (!(m = get_monster_ptr(monster_id))) return false;
  give_ear(slot, m);
  return get_monster_ptr(monster_id) != nullptr;
}

}  // namespace

void split_kill_experience(int monster_id, int attacker_id) {
  TraceScope ts("split_kill_experience");
  Monster* m = get_monster_ptr(monster_id);
  if (!m) return;
  const int xp = monsters.get_exp_by_id(monster_id);
  ts.log("xp to divide=%d", xp);
  int danger = server_config.get_int("danger_xp_multiplier");
  if (danger == 0) danger = 1;
  // Only those who did harm share, each by his part of all the harm done.
  const std::map<std::string, int> damage = m->damage_map;
  long long total = 0;
  for (const auto& [key, dealt] : damage)
    if (dealt > 0) total += dealt;
  for (const auto& [key, dealt] : damage) {
    if (dealt <= 0) continue;
    const double share = static_cast<double>(dealt) / static_cast<double>(total);
    const int amount = std::max(1, trunc_to_int(xp * share));
    ts.log("%s -> %.1f%% = %d", key.c_str(), share * 100, amount);
    if (starts_with(key, "PET ")) {
      ts.log("giving pet xp");
      give_pet_share(key, amount);
    } else if (starts_with(key, "OTHERMOB ")) {
      ts.log("other mob xp - don't bother");
    } else if (starts_with(key, "PLYRSUMMON ")) {
      ts.log("plyr summon's xp - don't bother");
      give_summon_share(key, monster_id, attacker_id, amount, danger);
    } else {
      ts.log("giving share of xp to player %s", key.c_str());
      if (!give_player_share(key, monster_id, xp, amount, danger)) return;
    }
    if (!get_monster_ptr(monster_id)) return;
  }
  if ((m = get_monster_ptr(monster_id))) script_xp_bonus(m, -1, 0, 0);
}
