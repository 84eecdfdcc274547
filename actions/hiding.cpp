// Hiding in the shadows: what gives a player away at once, how much his armour hinders
// him, and the stealth draw.
#include <cerrno>
#include <cstdlib>
#include <string>

#include "actions/hiding_identify.h"
#include "common/config.h"
#include "common/data/skills_classes.h"
#include "common/items/item_data.h"
#include "common/net/socket.h"
#include "common/utils.h"
#include "rules/experience.h"
#include "rules/status_effects.h"
#include "services/messages.h"
#include "services/players_online.h"
#include "world/creatures/health.h"
#include "world/creatures/lookups.h"
#include "world/creatures/monster.h"
#include "world/creatures/monsters.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"
#include "world/view/field_of_view.h"

namespace {

constexpr int EVIL_WATCH_RANGE = 3;
constexpr int PLAYER_WATCH_RANGE = 4;
constexpr char STEALTH_CLASS_LETTER = 'f';

int stealth_skill() { return common_config.get_int("skill_SK_STEALTH"); }

// The one number of the request; false when the text does not begin with one.
bool read_number(const std::string& text, int& out) {
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str() || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
  out = static_cast<int>(v);
  return true;
}

// Another player in the game on the level who is no friend of the hider and sees him.
bool watched_by_a_player(const Player& p, const SMap& map) {
  for (int i = 0; i < MAX_PLAYERS; ++i) {
    const Player* other = in_game_player(i);
    if (!other || other == &p || other->map_level != p.map_level || same_party(i, p.id) || player_table[i].is_dm())
      continue;
    if (map.can_see_with_LOS(other->x, other->y, p.x, p.y, PLAYER_WATCH_RANGE, false)) return true;
  }
  return false;
}

// What ends the attempt before any draw.
bool given_away(Player& p) {
  const SMap* map = get_loaded_map(p.map_level);
  return !map || p.get_light() != 0 || p.get_health(HN_MOUNTED) != 0 ||
         !sc.class_can_use_skill(p.cls, stealth_skill()) || map->is_ctf() ||
         find_npc(p.x, p.y, p.map_level, MON_MONSTER, ALIGN_EVIL, EVIL_WATCH_RANGE, NpcSearch::matching, -1) >= 0 ||
         monsters.get_by_xyz(p.x, p.y, p.map_level) != nullptr || p.get_health(HN_FLOATING) != 0 ||
         watched_by_a_player(p, *map);
}

// How much of his stealth the worn armour leaves him: the last matching rule wins, so
// any heavy piece outweighs every medium one.
double armour_factor(const Player& p) {
  const double s = p.get_highest_skill_in_class(sc.get_class_nr(STEALTH_CLASS_LETTER)) / 100.0;
  double m = 1.0;
  const struct {
    const Item& worn;
    double medium_share;  // of the skill that counts against a medium piece
    double heavy;
  } pieces[] = {{p.hat, 0.6, 0.2}, {p.gloves, 0.6, 0.2}, {p.boots, 0.7, 0}, {p.armour, 0.8, 0}, {p.trousers, 0.8, 0}};
  for (const auto& piece : pieces)
    if (piece.worn.code != 0 && wl.get_grade(piece.worn) == A_MEDIUM) m = s * piece.medium_share + (1 - piece.medium_share);
  for (const auto& piece : pieces)
    if (piece.worn.code != 0 && wl.get_grade(piece.worn) == A_HEAVY) m = piece.heavy;
  return m;
}

void practise_stealth(int id) { bump_skill(id, stealth_skill(), -1, -1, 0); }

}  // namespace

void hide_in_shadows(int id, const std::string& text) {
  if (id < 0 || id >= MAX_PLAYERS) return;
  int v = 0;
  if (!read_number(text, v)) return;
  if (v == 0) {
    unhide_player(id);
    return;
  }
  Player* p = in_game_player(id);
  if (!p || p->hp < 1) return;
  if (given_away(*p)) {
    net.sckSend(id, "M Hide in the shadows failed.");
    return;
  }
  const double m = armour_factor(*p);
  const int roll = int_rand(100);
  if (!(p->get_skill(stealth_skill()) * m > roll)) {
    net.sckSend(id, "M Hide in the shadows failed.");
    if (m > 0) practise_stealth(id);
    return;
  }
  p->set_health(HN_HIDING, -1);
  sync_health(id);
  net.sckSend(id, "M You've hidden successfully!");
  practise_stealth(id);
  if ((p = in_game_player(id))) update_everyones_fov(p, -1, -1, -1);
  practise_stealth(id);
}
