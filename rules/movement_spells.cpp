// Spells that move creatures: the aimed and the random blink, marking a square and
// recalling to it, and pulling a target next to the caster (rules/carrying.h says where a
// pull may set it down).
#include <optional>
#include <string>

#include "common/data/spells.h"
#include "common/utils.h"
#include "rules/carrying.h"
#include "rules/creature_kind.h"
#include "rules/deaths.h"
#include "rules/spell_support.h"
#include "rules/square_moves.h"
#include "rules/status_effects.h"
#include "rules/support_spells.h"
#include "services/events.h"
#include "services/messages.h"
#include "services/players_online.h"
#include "services/staff_lists.h"
#include "world/creatures/held_in_place.h"
#include "world/levels/level_table.h"
#include "world/levels/map_feature.h"
#include "world/levels/square_sharing.h"
#include "world/view/field_of_view.h"

namespace {

constexpr int BLINK_REACH = 6;
constexpr int RANDOM_BLINK_RADIUS = 3;
constexpr int SEIZED_MONSTER_TURNS = 5, SEIZED_PLAYER_TURNS = 4;
constexpr int TELEFRAG_ODDS = 10;

int sign(int v) { return (v > 0) - (v < 0); }

// Any one of these refuses both blinks. Seize sets HN_HAMSTRUNG, so a creature just pulled cannot
// blink away while it lasts.
bool cannot_move_by_magic(Sentient* s) {
  return s->get_health(HN_PILOT) != 0 || s->get_health(HN_PASSENGER) != 0 || s->get_health(HN_HAMSTRUNG) != 0;
}

// A square a blink may end on: open, inside the level's border, in the caster's region,
// and no feature that moves, holds or shelters whoever stands on it.
bool blink_lands(const SMap& map, int x, int y, int region) {
  // Leaves out the outermost ring: on a map 50 wide, x runs from 1 to 48. It comes first so that
  // the map reads below get only squares inside the level.
  if (x <= 0 || y <= 0 || x >= map.width - 1 || y >= map.height - 1) return false;
  if (!map.notblocked(x, y, Mover::walker) || map.feature_is_barrier(x, y, true)) return false;
  switch (map.get_feat_typ(x, y)) {
    case TRIG_TELE:
    case QUEST_END:
    case SANCT:
    case LV_CHG_XY:
    case FEATURE_JAIL:
    case TRIG_EXIT:
    case TRIG_LOCK_NOPICK: return false;
    // Keeping to the caster's region stops a blink from crossing into an area that the map keeps
    // apart.
    default: return map.get_region(x, y) == region;
  }
}

// The creature moves to (x, y) of its level: a player by the server's move, a monster on
// the level's grid.
void move_to(Sentient* s, SMap& map, int x, int y) {
  // The monster leaves its square while it still holds the old coordinates; then its position
  // changes, and last the grid gets it at the new square. Another order could clear the wrong
  // square or leave it on two.
  if (Monster* m = monster_of(s)) {
    leave_square(*m, m->map_level);
    m->mov_to(x, y);
    map.set_sent_data(x, y, m->id, m->code, m);
  } else if (player_of(s)) {
    send_player_to_xy(s->id, x, y, false);
  }
}

// Takes the square as arguments because callers send the event before the move, so that it shows
// where the caster left.
void event_at(Sentient* caster, int x, int y, const std::string& spell_name) {
  spell_event(caster, x, y, EVENT_MAGIC, spell_number(spell_name));
}

// Returns true, the spell routines' answer for failure, so a caller can tell the player and leave
// in one statement.
bool seize_failed(Sentient* caster, const std::string& spell_name) {
  tell(caster, "M " + spells.get_full_spell_name(spell_name, true) + " failed!");
  return true;
}

// A mark number from a spell's parameters: 0 when empty, -1 outside the nine marks.
int mark_number(const std::string& params) {
  const int n = params.empty() ? 0 : whole_number(params);
  return n >= 0 && n < MAX_MARKS ? n : -1;
}

bool unmarkable_feature(int feature) {
  switch (feature) {
    case LV_CHANGE:
    case TRIG_TELE:
    case TRIG_LOCK:
    case TRIG_LOCK_NOPICK:
    case LV_CHG_XY:
    case TRIG_PORTAL:
    case FEATURE_JAIL:
    case FEATURE_BIND: return true;
    default: return false;
  }
}

// Looks at players in the game only, so a monster on the square does not count. The player himself
// is left out by address.
bool someone_else_stands_on(const Player& p) {
  for (int slot = 0; slot < MAX_PLAYERS; ++slot) {
    const Player* other = in_game_player(slot);
    if (other && other != &p && other->map_level == p.map_level && other->x == p.x && other->y == p.y) return true;
  }
  return false;
}

// A dm is free of the level and feature rules, but random maps, floating and a shared square
// refuse him too.
bool can_mark_here(const Player& p, const SMap& map) {
  if (map.is_random_map() || const_cast<Player&>(p).get_health(HN_FLOATING) != 0) return false;
  if (!p.dm) {
    if (map.type == DUNGEON && !map.no_pvp_allowed()) return false;
    if (map.no_mark_allowed() || map.is_ctf() || unmarkable_feature(map.get_feat_typ(p.x, p.y))) return false;
  }
  return !someone_else_stands_on(p);
}

// Whether the recall lands on the marked square's occupant: otherwise next to him.
enum class Arrival { on_square, beside, telefrag };

// Telefrag needs every condition to allow it and the draw to give 0. An occupant who is a dm is
// spared by all, a gm by every caster who is not a dm, and a gm who is not a dm never telefrags.
// The caster can be his own occupant when he recalls to where he stands, and then lands beside.
Arrival arrival_beside_player(Player& caster, Player& occupant) {
  const bool staff_protected = occupant.dm || (staff_lists.is_gm(occupant.id) && !caster.dm);
  const bool caster_is_gm = staff_lists.is_gm(caster.id) && !caster.dm;
  if (staff_protected || occupant.hp <= 0 || caster_is_gm || &occupant == &caster || PERMADEATH ||
      int_rand(TELEFRAG_ODDS) != 0)
    return Arrival::beside;
  return Arrival::telefrag;
}

}  // namespace

// Only the direction of the aimed square counts, not its distance. From (10, 10) an aim at (13, 8)
// gives the step (1, -1), so the squares (11, 9) to (16, 4) are tried.
DREL_SPELL_ROUTINE(spell_blink) {
  (void)target, (void)free_cast, (void)params;
  if (!caster) return true;
  // Only a confused player loses his aim; a monster's confusion is not looked at.
  if (player_of(caster) && caster->get_health(HN_CONFUSED) != 0)
    return spell_blink_random(spell_name, caster, nullptr, false, 0, 0, "");
  SMap* map = level_of(caster);
  const int dx = sign(x - caster->x), dy = sign(y - caster->y);
  int land_x = -1, land_y = -1;
  if (map && !cannot_move_by_magic(caster) && (dx != 0 || dy != 0) && !map->no_blink_allowed()) {
    const int region = map->get_region(caster->x, caster->y);
    for (int step = 1; step <= BLINK_REACH; ++step) {
      const int sx = caster->x + dx * step, sy = caster->y + dy * step;
      // There is no early exit: a later square overwrites an earlier one, so the farthest fit
      // square wins and unfit ones between are passed over. With steps 1, 2 and 5 fit, the caster
      // lands at 5.
      if (blink_lands(*map, sx, sy, region)) land_x = sx, land_y = sy;
    }
  }
  // Landing squares have x above 0, so a negative value covers both a refused blink and one that
  // found no square.
  if (land_x < 0) {
    tell(caster, "M Blink failed!");
    return true;
  }
  event_at(caster, caster->x, caster->y, spell_name);
  if (Player* p = player_of(caster)) {
    send_player_to_xy(p->id, land_x, land_y, false);
    // The creature is fetched again by id after the move instead of trusting the earlier pointer.
    if (Sentient* moved = get_sent_ptr(p->id)) update_everyones_fov(moved, -1, -1, -1);
  }
  return false;
}

DREL_SPELL_ROUTINE(spell_blink_random) {
  (void)target, (void)free_cast, (void)params, (void)x, (void)y;
  SMap* map = level_of(caster);
  if (!caster || !map || cannot_move_by_magic(caster)) return true;
  // The level's ban on blinking binds only players here; a monster may still blink.
  if (player_of(caster) && map->no_blink_allowed()) return true;
  const Monster* m = monster_of(caster);
  int nx = 0, ny = 0;
  // A result other than 0 means that no free square was found. A monster is searched for with its
  // own way of moving, a player as a walker.
  if (map->get_free_area_xy(nx, ny, m ? m->mover() : Mover::walker, caster->x, caster->y, RANDOM_BLINK_RADIUS, false) !=
      0) {
    if (player_of(caster)) send_message(caster->id, "Failed!");
    return true;
  }
  event_at(caster, caster->x, caster->y, spell_name);
  // Kept before the move, so that the creature can be looked up afterwards without touching the
  // old pointer.
  const int id = caster->id;
  move_to(caster, *map, nx, ny);
  if (Sentient* moved = get_sent_ptr(id)) update_everyones_fov(moved, -1, -1, -1);
  return false;
}

DREL_SPELL_ROUTINE(spell_mark) {
  (void)target, (void)free_cast, (void)x, (void)y;
  Player* p = player_of(caster);
  if (!p) return true;
  const SMap* map = level_of(p);
  // Empty parameters mean mark 0; a number out of range comes back as -1 and is refused below with
  // the same message as a forbidden square.
  const int n = mark_number(params);
  if (!map || n < 0 || !can_mark_here(*p, *map)) {
    tell(p, "M You can't mark here.");
    return true;
  }
  p->set_mark(n);
  event_at(p, p->x, p->y, spell_name);
  return false;
}

// Everything that can refuse is tested before anyone is hurt or moved: the mark, the caster's
// state, the destination level, then its square. Only after a landing square is settled does a
// telefrag strike and the caster travel.
DREL_SPELL_ROUTINE(spell_recall) {
  (void)target, (void)free_cast, (void)x, (void)y;
  Player* p = player_of(caster);
  if (!p) return true;
  const int n = mark_number(params);
  // The -1 values stand when the mark number is bad, so that case and an unset mark end in the
  // same refusal.
  int mx = -1, my = -1, mz = -1;
  if (n >= 0) p->get_mark(n, mx, my, mz);
  if (mx == -1 || my == -1 || mz == -1) {
    tell(p, "M You need to cast a mark spell before you can recall.");
    return true;
  }
  const SMap* here = level_of(p);
  if (p->get_health(HN_FLOATING) != 0 || (here && here->is_ctf() && !p->dm) || p->get_health(HN_JAILED) != 0) {
    tell(p, "M Recall failed!");
    return true;
  }
  // The stored level number is checked against the level table before it is used, since a mark can
  // name a level that no longer exists.
  SMap* dest = mz >= 0 && mz < num_levels ? get_map_ptr(mz) : nullptr;
  if (!dest) {
    tell(p, "M Recall failed (try re-marking)!!");
    return true;
  }
  // The level's rules are tested again on arrival, because they may differ from when the mark was
  // made. A dm skips them but not the bounds test.
  if (!dest->on_map(mx, my) || (!p->dm && (dest->type == DUNGEON || dest->no_mark_allowed()))) {
    tell(p, "M Recall failed (try re-marking)!");
    return true;
  }
  // Monsters and players share one id space: from FIRST_SENTIENT_ID up it is a monster, below
  // MAX_PLAYERS a player's slot. An id that leads to nobody leaves the arrival on the square
  // itself.
  const int occupant_id = dest->get_sent_id_at(mx, my);
  Arrival arrival = Arrival::on_square;
  if (occupant_id >= FIRST_SENTIENT_ID && get_monster_ptr(occupant_id)) {
    arrival = Arrival::beside;
  } else if (occupant_id >= 0 && occupant_id < MAX_PLAYERS) {
    if (Player* occupant = in_game_player(occupant_id)) arrival = arrival_beside_player(*p, *occupant);
  }
  int tx = mx, ty = my;
  if (arrival == Arrival::beside && dest->find_free_square(mx, my, tx, ty, Mover::walker) != 0) {
    tell(p, "M Recall failed (target location occupied)!");
    return true;
  }
  if (arrival == Arrival::telefrag) {
    // Cannot be null: telefrag is chosen only after the same lookup found him. The damage equals
    // all his hp, and it is dealt before the caster arrives on his square.
    Player* occupant = in_game_player(occupant_id);
    damage_player(occupant_id, occupant->hp, p->id, p->code, p->name, 0, SD_TELEFRAG);
  }
  const int spell = spell_number(spell_name);
  // One event at the square left, sent while the player still has those coordinates, and another
  // after the move at the square reached.
  event_at(p, p->x, p->y, spell_name);
  send_player_to_xyz(p->id, tx, ty, mz);
  send_event(mz, p->id, tx, ty, EVENT_MAGIC, spell, -1, -1);
  if (arrival == Arrival::telefrag) send_event(mz, p->id, tx, ty, EVENT_TELEFRAG, 0, -1, -1);
  return false;
}

// With empty parameters this is a pure pull to the caster's side. With a damage roll in them the
// target is struck first, and is then drawn only one step closer, and only on a plain hit.
DREL_SPELL_ROUTINE(spell_seize) {
  (void)x, (void)y;
  if (!caster || !target) return true;
  const Monster* tm = monster_of(target);
  const bool refused = caster->map_level != target->map_level || target == caster ||
                       (tm && target->get_align() == ALIGN_GOOD) || (player_of(target) && target->is_dm()) ||
                       held_in_place(*target) || !both_pvp(caster->id, target->id);
  if (refused) return seize_failed(caster, spell_name);
  // Combat can remove either creature, so both are held through these wrappers and fetched again
  // afterwards; the plain pointers must not be used across it.
  HeldCreature c(caster), t(target);
  bool pull = true;
  if (!params.empty()) {
    const int rolled = roll_spell_damage(caster, params, free_cast, nullptr, nullptr, nullptr);
    const int damage = scale_magic_damage(caster->get_intel(), target->get_magic_resistance(), rolled, free_cast);
    int applied = 0;
    int result = do_combat(c.get(), t.get(), ATT_MAGIC, &applied, damage, 0);
    attack_cleanup(c.get(), t.get(), &result, applied, ATT_MAGIC, CF_NO_FOV_UPDATE);
    caster = c.get();
    target = t.get();
    // A target already adjacent takes the damage but is not moved.
    pull = caster && target && plain_result(result) == ATR_HIT &&
           chebyshev_distance(caster->x, caster->y, target->x, target->y) >= 2;
  }
  // The clean-up may have removed either: the closing event reads the square it stood on.
  int end_x = target ? target->x : 0, end_y = target ? target->y : 0;
  // The damage is already done, so a caster who did not survive it still counts as having cast.
  if (!caster) return false;
  SMap* map = level_of(caster);
  if (pull && map && !target->large) {
    int px, py;
    // With the caster at (10, 10) and the target at (14, 12), a pure pull aims at (11, 11), beside
    // the caster, and a damaging one at (13, 11), one step from where the target stood.
    if (params.empty()) {
      px = caster->x + sign(target->x - caster->x);
      py = caster->y + sign(target->y - caster->y);
    } else {
      px = target->x + sign(caster->x - target->x);
      py = target->y + sign(caster->y - target->y);
    }
    // The target is carried no farther than it stood from the caster, and only where it
    // could have walked: a pull through a wall would open any closed room.
    const int length = chebyshev_distance(caster->x, caster->y, target->x, target->y);
    const Carrying carried(*map, target, target->x, target->y, length);
    if (!carried.lands_free(px, py)) {
      // When the wanted square will not do, a free one near the caster is taken, still within the
      // limits of the carry.
      const std::optional<Point> near = carried.free_square_near(caster->x, caster->y);
      if (!near) return seize_failed(caster, spell_name);
      px = near->x;
      py = near->y;
    }
    if (Monster* m = monster_of(target)) {
      move_to(m, *map, px, py);
      // The stored path began at the old square and no longer fits.
      m->clear_path();
      m->set_health(HN_HAMSTRUNG, SEIZED_MONSTER_TURNS);
    } else if (player_of(target)) {
      const int id = target->id;
      send_player_to_xy(id, px, py, false);
      set_health(id, HN_HAMSTRUNG, SEIZED_PLAYER_TURNS);
    }
    end_x = px;
    end_y = py;
  }
  update_everyones_fov(caster, -1, -1, -1);
  // Where the target really stands now overrides the planned square; if it is gone, the last known
  // square is used.
  if (Sentient* still = t.get()) end_x = still->x, end_y = still->y;
  send_event(caster->map_level, caster->id, caster->x, caster->y, EVENT_MAGIC, spell_number(spell_name), end_x, end_y);
  return false;
}
