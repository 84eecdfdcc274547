// Whom a monster goes after: the attackers its threat map remembers, the nearest player,
// the nearest creature of the side it fights, and whether a creature may be a target.
#include <cstdio>
#include <vector>

#include "common/log.h"
#include "common/strings.h"
#include "rules/creature_kind.h"
#include "rules/monster_ai.h"
#include "rules/monster_support.h"
#include "services/script_hooks.h"
#include "world/creatures/lookups.h"
#include "world/creatures/monster.h"
#include "world/creatures/monsters.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"
#include "world/view/sent_search.h"
#include "world/view/view_lines.h"

namespace {

constexpr int THREAT_RANGE_MARGIN = 5;
// Only a strictly smaller distance wins, so of two equally near candidates the one met first is
// kept.
constexpr float NOBODY_NEARER = 100.0f;  // the best distance a search starts from

bool begins(const std::string& text, const char* head) { return text.rfind(head, 0) == 0; }

// The creature a threat key names, before the checks every key shares.
Sentient* threat_creature(const std::string& key) {
  // The second word finds the owner's slot; the third, passed through rm_us2, must equal the name
  // of the pet he has now, so a key naming an earlier pet with another name finds nobody.
  if (begins(key, "PET ")) {
    std::vector<std::string> words;
    split(key, " ", words);
    if (words.size() < 3) return nullptr;
    const int slot = find_player(words[1]);
    if (slot < 0) return nullptr;
    Monster* pet = get_monster_ptr(player_table[slot].pet_id);
    return pet && pet->name == rm_us2(words[2]) ? pet : nullptr;
  }
  int id = -1;
  if (begins(key, "OTHERMOB ")) {
    if (std::sscanf(key.c_str(), "OTHERMOB id=%d", &id) != 1) return nullptr;
    return get_sent_ptr(id);
  }
  if (begins(key, "PLYRSUMMON ")) {
    if (std::sscanf(key.c_str(), "PLYRSUMMON id=%d", &id) != 1) return nullptr;
    return get_sent_ptr(id);
  }
  const int slot = find_player(key);
  return slot >= 0 ? get_player_ptr(slot, true) : nullptr;
}

// The player is nearer than the best so far, measured as the search measures.
float player_distance(const SMap* map, const Monster& m, const Player& p) {
  return seam_distance(map, m.x, m.y, p.x, p.y);
}

}  // namespace

// On every false return id is -1. The alignment test follows the monster's present state: once an
// evil monster is confused, its good attackers no longer pass, though their keys may still be
// remembered.
bool get_threat_id(Monster* m, const std::string& key, int& id) {
  TraceScope ts("get threat id");
  ts.log("threat name=[%s]", key.c_str());
  id = -1;
  if (!m) return false;
  Sentient* s = threat_creature(key);
  // The margin lets an attacker count a little beyond sight: with a sight of 8, each coordinate
  // may differ by up to 13.
  if (!s || s->hp <= 0 || !s->is_visible() || s->get_align() != hostile_alignment(m) ||
      !within(*m, *s, m->get_sight() + THREAT_RANGE_MARGIN))
    return false;
  id = s->id;
  ts.log("threat ok, id=%d", id);
  return true;
}

// Returns the slot of the nearest player who passes every test, or -1. Each candidate is measured
// before the script hook and the line of sight are tried, so neither is spent on a player no
// nearer than the best so far.
int find_nearest_player_target(Monster* m, bool adjacent_only, bool criminals_only) {
  if (!m || is_betting_ring_level(m->map_level) || m->get_health(HN_BLIND) != 0) return -1;
  // hostile_alignment turns a confused evil monster on evil creatures; here it gets no player at
  // all.
  if (m->get_align() == ALIGN_EVIL && m->get_health(HN_CONFUSED) != 0) return -1;
  const int monster_id = m->id, level = m->map_level;
  const SMap* map = get_loaded_map(level);
  if (!map) return -1;
  // The custom-alignment hook may change the level's player set: walk a copy.
  std::vector<int> candidates;
  for (const auto& entry : map->players_here) candidates.push_back(entry.first);
  float best = NOBODY_NEARER;
  int winner = -1;
  for (int slot : candidates) {
    // Looked up again for each candidate, because the hook run for the one before may have removed
    // the monster or changed the level. If either is gone the search stops with the winner found
    // so far.
    m = get_monster_ptr(monster_id);
    map = get_loaded_map(level);
    Player* p = get_player_ptr(slot, true);
    if (!m || !map) break;
    if (!p || p->hp < 1 || p->is_lagged() || !p->entered || !within(*m, *p, TARGET_SEARCH_RADIUS)) continue;
    const float d = player_distance(map, *m, *p);
    if (d >= best) continue;
    // A criminal who has just been resurrected is passed over too. Monsters of custom alignment
    // skip this test, since their hook decides whom they attack.
    if (criminals_only && m->align != ALIGN_CUSTOM &&
        (p->get_health(HN_CRIMINAL) == 0 || p->get_health(HN_JUST_RESSED) != 0))
      continue;
    if (adjacent_only && !is_adjacent(m, p)) continue;
    if (!p->is_visible()) continue;
    if (m->align == ALIGN_CUSTOM) {
      const bool attacks = script_monster_will_attack(m, p) != 0;
      // The hook may have removed either of them.
      m = get_monster_ptr(monster_id);
      p = get_player_ptr(slot, true);
      if (!m || !p || !attacks) continue;
    }
    // sees looks the level up by itself, so the map pointer fetched before the hook is not used
    // after it.
    if (!sees(*m, p->x, p->y, m->get_sight())) continue;
    best = d;
    winner = slot;
  }
  return winner;
}

int find_target_in_sight(Monster* m, int mode) {
  if (!m) return -1;
  SentSearch search;
  search.set_mode(SEARCH_HOSTILE);
  search.searcher_id = m->id;
  search.hostility = mode;
  return search.find_in_rings(m->x, m->y, m->map_level, m->get_sight());
}

// An owned or custom-aligned monster first searches the rings around it; when that finds nobody it
// falls through to the search by alignment that other monsters use.
int find_nearest_hostile(Monster* m, int alignment, int range) {
  if (!m || m->get_health(HN_BLIND) != 0) return -1;
  const int monster_id = m->id;
  if (m->owner_id >= 0 || m->align == ALIGN_CUSTOM) {
    // Ownership decides before alignment: an owned monster searches with mode 0 even when its
    // alignment is custom.
    const int found = find_target_in_sight(m, m->owner_id >= 0 ? 0 : 1);
    if (found >= 0) return found;
    m = get_monster_ptr(monster_id);
    if (!m) return -1;
  }
  // Good creatures are listed by their level, so only they are walked here; other alignments go
  // through find_npc.
  if (alignment != ALIGN_GOOD)
    return find_npc(m->x, m->y, m->map_level, MON_MONSTER, alignment, range, NpcSearch::matching, m->id);
  const SMap* map = get_loaded_map(m->map_level);
  if (!map) return -1;
  float best = NOBODY_NEARER;
  int winner = -1;
  for (const auto& [id, s] : map->good_npcs) {
    Monster* g = get_monster_ptr(id);
    if (!g || !g->is_visible() || !within(*m, *g, TARGET_SEARCH_RADIUS)) continue;
    const float d = seam_distance(map, m->x, m->y, g->x, g->y);
    // A target must lie within both TARGET_SEARCH_RADIUS and the caller's range, and the sight
    // line is traced only for one nearer than the best.
    if (d >= best || !map->can_see_with_LOS(m->x, m->y, g->x, g->y, range, false)) continue;
    best = d;
    winner = id;
  }
  return winner;
}

bool is_valid_target(int id) {
  Sentient* s = get_sent_ptr(id);
  if (!s) return false;
  if (id < FIRST_SENTIENT_ID) return true;
  const int align = s->get_align();
  // Accepted before the quest and merchant tests, so those protect only creatures of the remaining
  // alignments: an evil merchant is a valid target, a good one is not.
  if (align == ALIGN_EVIL || align == ALIGN_NEUTRAL) return true;
  Monster* m = get_monster_ptr(id);
  if (!m) return true;
  if (m->quest_npc || m->quest_target) return false;
  return m->typ != MON_MERCHANT;
}
