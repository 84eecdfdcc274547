// The server's lines about fighting: the result of the player's own attack ('A') and the
// damage (or miss) the player took ('D'). Both print the combat texts, play the sounds,
// keep the damage figures and hand their visible effects (hit marks, floating numbers,
// the attacker's marker) to the event line's handler as 'E' lines of their own, so every
// effect on the map goes one way.
#include <climits>
#include <cstdint>
#include <string>

#include "client/client_settings.h"
#include "client/combat_totals.h"
#include "client/item_messages.h"
#include "client/local_player.h"
#include "client/object_lists.h"
#include "client/registry/object_grid.h"
#include "client/registry/timed_effects.h"
#include "client/sound.h"
#include "client/ui.h"
#include "common/combat_codes.h"
#include "common/config.h"
#include "common/encoding.h"
#include "common/event_types.h"
#include "common/id_pool.h"
#include "common/items/item_data.h"
#include "common/log.h"
#include "common/strings.h"
#include "common/utils.h"
#include "platform/clock.h"
#include "world/creatures/reported_numbers.h"
#include "world/levels/line_scan.h"

int g_dpst = 0;
int g_dtpst = 0;
AttackFigures attack_figures;

namespace {

constexpr int LUNGE_FRAMES = 10;
constexpr int JAWS_FORM = 0x249;
constexpr int64_t COUNTED_INTERVAL_MS = 1000;

int16_t as_int16(int v) { return static_cast<int16_t>(v); }

// Adds in long long, because the int sum itself could overflow. A total of 2147483647 plus 5 stays
// at INT_MAX instead of wrapping to a negative figure.
int saturating_add(int total, int v) {
  const long long sum = static_cast<long long>(total) + v;
  return static_cast<int>(sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : sum);
}

bool werewolf_form() { return me.get_health(HN_WEREWOLF_FORM) != 0; }
// Read from client_config at each call, so a changed setting takes effect with the next line. The
// key switches the numbers off, hence the negation.
bool splat_numbers() { return !client_config.is_true("no_splat_numbers"); }
bool attack_anims() { return !client_config.is_true("no_attack_anims"); }

// Names travel as one word with underscores for blanks: "giant_rat" becomes "giant rat". The text
// is passed by value, so the field in the parsed line keeps its underscores.
std::string with_blanks(std::string text) {
  for (char& c : text)
    if (c == '_') c = ' ';
  return text;
}

// Reads a %c after blanks.
bool letter(LineScan& scan, char& out) {
  // On failure out keeps its value, so the caller's default stands.
  std::string one;
  if (!scan.word(one, 1)) return false;
  out = one[0];
  return true;
}

// Shows a mark on the player: the player's own cell fills both coordinate pairs, and the damage
// field is 0 because floating_number sends the figure in a line of its own.
void own_event(int type) {
  handle_event(sprintf_to_string("E %d %d %d %d %d %d %d %d", me.id, me.x, me.y, type, 0, me.x, me.y,
                                 static_cast<int>(me.map_level)));
}

// One mark is shown for a hit. With both flags set the super splat wins over the critical.
void target_event(int x, int y, int flags, int damage) {
  const int type = (flags & SHOWN_SUPER_SPLAT) ? EVENT_HIT2 : (flags & SHOWN_CRITICAL) ? EVENT_CRITICAL : EVENT_HIT;
  handle_event(sprintf_to_string("E %d %d %d %d %d -1 -1 %d", me.id, x, y, type, damage, static_cast<int>(me.map_level)));
}

// Serves both directions of damage: report_attack passes the target's cell,
// make_and_display_dmg_msg the player's own.
void floating_number(int x, int y, int damage) {
  if (!splat_numbers()) return;
  handle_event(sprintf_to_string("E %d %d %d %d %d -1 -1 %d", me.id, x, y, EVENT_DAMAGE_NUMBER, damage,
                                 static_cast<int>(me.map_level)));
}

// The player's sprite steps one cell in a direction and back over the next frames. Only
// the step counts: across a continent's seam the wrapped cell would point the other way.
void lunge(int dir) {
  // Starting from 0, 0 leaves the bare step in x and y. A direction that gives no step returns
  // before the lunge fields are touched, so a lunge already under way goes on.
  int x = 0, y = 0;
  step_in_direction(dir, x, y);
  if (x == 0 && y == 0) return;
  me.lunge_x = as_int16(x);
  me.lunge_y = as_int16(y);
  me.lunge_frames = LUNGE_FRAMES;
}

// The first attack line has no line before it to time it from: its damage counts in the
// total only, whatever its kind.
void count_attack(int damage, int kind) {
  g_dpst = saturating_add(g_dpst, damage);
  const int64_t now = platform::now_ms();
  const int64_t last = attack_figures.last_attack_ms;
  // The time is stored before either early return, so an attack left out of the queues still
  // starts the interval of the next one. The old value has to be fetched first.
  attack_figures.last_attack_ms = now;
  if (last == INT64_MIN) return;
  const int64_t interval = now - last;
  // A kind 0 attack that comes 1000 ms or more after the last line is taken as following a pause
  // and stays out of the queues; at 999 ms it counts. Other kinds count after a gap of any length.
  // The total above already includes the damage in either case.
  if (interval >= COUNTED_INTERVAL_MS && kind == 0) return;
  attack_figures.damage.push_back(damage);
  attack_figures.interval_ms.push_back(interval);
  // Both queues grow and shrink together, so the same index in each belongs to the same attack.
  // The eleventh entry pushes out the oldest.
  while (attack_figures.damage.size() > ATTACK_QUEUE_LENGTH) {
    attack_figures.damage.pop_front();
    attack_figures.interval_ms.pop_front();
  }
}

// Chooses the words after "Attack with". A changed form hides the name of the weapon held, kind 2
// is "turn" and other nonzero kinds are "magic". The item name "NOTHING" is turned into "bare
// hands" at the end.
std::string weapon_word(int kind, const Item& weapon) {
  std::string name;
  if (kind == 0) {
    if (me.get_health(HN_POLYMORPHED) != 0 || werewolf_form())
      name = me.polymorph_code == JAWS_FORM ? "jaws" : "claws";
    else
      name = wl.get_name(weapon);
  } else {
    name = kind == 2 ? "turn" : "magic";
  }
  return name == "NOTHING" ? "bare hands" : name;
}

struct AttackLine {
  int result = 0, damage = 0, target = 0, unread = 0;
  std::string target_name;
  int x = 0, y = 0, level = 0, kind = 0;
  char target_kind = 'N';
  std::string weapon_text;
  int flags = 0, health = 0;
  std::string status;
};

// Reads the 18 fields; the player's mana, rage, energy and magic resistance are stored as
// they are read. False when a field is missing.
bool read_attack_line(const std::string& line, AttackLine& a) {
  LineScan s(line);
  int mana = 0, rage = 0, energy = 0, resistance = 0;
  // The order of the tests is the order of the fields on the line, and reading stops at the first
  // that fails.
  if (!(s.lit('A') && s.number(a.result) && s.number(a.damage) && s.number(a.target) && s.number(a.unread) &&
        s.word(a.target_name, 49) && s.number(a.x) && s.number(a.y) && s.number(a.level) && s.number(a.kind) &&
        letter(s, a.target_kind) && s.word(a.weapon_text, 1000) && s.number(a.flags)))
    return false;
  // From here each figure is stored as soon as it is read. A line that breaks off after the rage
  // has therefore changed mana and rage although the function returns false, and so has a complete
  // line that handle_attack_result then turns down for its level.
  if (!s.number(mana)) return false;
  me.mana = as_int16(mana);
  if (!s.number(rage)) return false;
  me.rage = as_int16(rage);
  if (!s.number(energy)) return false;
  me.energy = as_int16(energy);
  if (!s.number(a.health)) return false;
  a.health = reported_percent(a.health);
  if (!s.number(resistance)) return false;
  me.reported_magic_resistance = resistance;
  return s.word(a.status, 49);
}

// Picks one sound at most. Werewolf form comes before the weapon, and a ranged weapon before the
// kind of target, so the death cries below are for kills with other weapons.
void attack_sound(const AttackLine& a, const Item& weapon, bool killed) {
  if (werewolf_form()) {
    sound.play(SOUND_CLAWS_HIT);
    return;
  }
  const bool bow = wl.get_weapon_type(weapon) == 'b';
  if (wl.is_ranged(weapon)) {
    // A ranged weapon that is not of type 'b' makes no sound here.
    if (bow) sound.play(killed ? SOUND_BOW_KILL : SOUND_ARROW_HIT);
    return;
  }
  if (!killed) {
    sound.play(wl.get_weapon_damage_type(weapon) == 'e' ? SOUND_ZAP : SOUND_WEAPON_HIT);
    return;
  }
  switch (a.target_kind) {
    case 'F': sound.play(SOUND_FEMALE_DEATH); break;
    case 'M': sound.play(SOUND_MALE_DEATH); break;
    case 'W': sound.play(SOUND_WEREWOLF_DEATH); break;
    default: sound.play(SOUND_GIBS); break;
  }
}

void report_attack(const AttackLine& a, const Item& weapon, const std::string& name, const std::string& target) {
  const bool ranged = wl.is_ranged(weapon);
  switch (a.result) {
    case ATR_MISS:
      // A miss of kind 2 gives neither text nor sound.
      if (a.kind == 2) break;
      if (a.kind == 0) {
        if (!ranged) sound.play(SOUND_MISS);
        if (show_combat_messages) display().msg("Attack with %s: missed %s!", name.c_str(), target.c_str());
      } else if (show_combat_messages) {
        display().msg("Attack with %s: no effect!", name.c_str());
      }
      break;
    case ATR_KILL:
    case ATR_HIT:
      // The hit mark and the sound belong to kind 0, while the text and the floating number below
      // are given for other kinds as well.
      if (a.kind == 0) {
        target_event(a.x, a.y, a.flags, a.damage);
        attack_sound(a, weapon, a.result == ATR_KILL);
      }
      if (show_combat_messages) {
        if (a.result == ATR_KILL)
          display().msg("Attack with %s: %s %s!  (%d damage)", name.c_str(), (a.flags & SHOWN_UNDEAD) ? "destroyed" : "killed",
                        target.c_str(), a.damage);
        else if (a.flags & SHOWN_CRITICAL)
          display().msg("Attack with %s: Critical hit! (%d damage)", name.c_str(), a.damage);
        else
          display().msg("Attack with %s: hit %s! (%d damage)", name.c_str(), target.c_str(), a.damage);
      }
      floating_number(a.x, a.y, a.damage);
      break;
    case ATR_NOTHING:
      if (a.kind == 0 && !ranged && show_combat_messages) display().msg("Attack with %s: %s", name.c_str(), "Nothing there!");
      break;
    case ATR_INVALID:
      if (show_combat_messages) display().msg("Invalid monster!!!");
      break;
    case ATR_BLOCKED:
    case ATR_PARRIED:
      if (show_combat_messages)
        display().msg("Attack with %s: %s %s!", name.c_str(), a.result == ATR_BLOCKED ? "blocked by" : "parried by", target.c_str());
      break;
    case ATR_DODGED:
      if (show_combat_messages) display().msg("Attack with %s: dodged by %s!", name.c_str(), target.c_str());
      break;
    default:
      break;
  }
}

// A blow that was blocked, parried or dodged still reached for a target, so it lunges like a hit.
// A miss or an empty cell does not.
bool lunges(int result) {
  return result == ATR_KILL || result == ATR_HIT || result == ATR_BLOCKED || result == ATR_PARRIED || result == ATR_DODGED;
}

// A being in view takes what a line says of it, and the grid follows.
void update_being(int id, int health, bool with_health, const std::string& status, int facing, bool with_facing) {
  // An id that is not in the list is ignored, and the grid is then not copied again.
  item_list_node* node = objlist.find_id(id);
  if (node == nullptr) return;
  if (with_health) node->health = health;
  node->status_bits = decode_b222(status);
  if (with_facing) node->facing = as_int16(facing);
  copy_obj_list();
}

}  // namespace

// Handles one 'A' line and returns false when it is incomplete or for another level. The attack is
// counted whatever its result, so a miss also sets the time from which the next interval is
// measured.
bool handle_attack_result(const std::string& line) {
  AttackLine a;
  if (!read_attack_line(line, a) || a.level != me.map_level) return false;
  count_attack(a.damage, a.kind);
  const Item weapon(a.weapon_text);
  const std::string name = weapon_word(a.kind, weapon);
  report_attack(a, weapon, name, with_blanks(a.target_name));
  // The line carries no facing, so the 0 is a filler and the being keeps the facing it has.
  update_being(a.target, a.health, true, a.status, 0, false);
  if (a.kind == 0 && !wl.is_ranged(weapon) && lunges(a.result) && attack_anims())
    lunge(get_direction(me.x, me.y, a.x, a.y));
  return true;
}

namespace {

struct DamageLine {
  int damage = 0, attacker = 0, miss = 0;
  std::string attacker_name;
  int hit_kind = 0, attack_type = 0;  // hit_kind: how the blow landed, a SplatKind
  std::string status;
  int facing = 0;
};

// Reads up to 12 fields, the player's hit points, mana, rage and energy stored as they
// are read; the number of fields read.
int read_damage_line(const std::string& line, DamageLine& d) {
  // The count returned tells the caller how far the line went: 4 means up to the attacker's name,
  // 6 the attack type, 7 the hit points, 10 the energy, 11 the status and 12 the facing. Fields
  // beyond that keep their defaults.
  LineScan s(line);
  if (!s.lit('D')) return 0;
  int n = 0, v = 0;
  auto num = [&](int& out) {
    if (!s.number(out)) return false;
    ++n;
    return true;
  };
  if (!num(d.damage) || !num(d.attacker) || !num(d.miss)) return n;
  if (!s.word(d.attacker_name, 49)) return n;
  ++n;
  if (!num(d.hit_kind) || !num(d.attack_type)) return n;
  // Each figure passes through v, so the player's value changes only once its number has been
  // read.
  if (!num(v)) return n;
  me.hp = reported_hit_points(v);
  if (!num(v)) return n;
  me.mana = as_int16(v);
  if (!num(v)) return n;
  me.rage = as_int16(v);
  if (!num(v)) return n;
  me.energy = as_int16(v);
  if (!s.word(d.status, 49)) return n;
  ++n;
  if (!num(d.facing)) return n;
  d.facing = as_int16(d.facing);
  return n;
}

// An attacker has one marker, renewed by setting its time again; a new 'E' line is sent only when
// none is found.
void mark_attacker(int attacker) {
  if (MapEvent* marker = find_event_type27(attacker)) {
    marker->created_ms = platform::now_ms();
    return;
  }
  handle_event(sprintf_to_string("E %d %d %d %d %d %d %d %d", attacker, -1, -1, EVENT_THREAT, 0, me.x, me.y,
                                 static_cast<int>(me.map_level)));
}

void pain_or_death_sound(bool death) {
  if (werewolf_form())
    sound.play(death ? SOUND_WEREWOLF_DEATH : SOUND_WEREWOLF_PAIN);
  else if (me.gender == 'M')
    sound.play(death ? SOUND_MALE_DEATH : SOUND_MALE_PAIN);
  else
    sound.play(death ? SOUND_FEMALE_DEATH : SOUND_FEMALE_PAIN);
}

void report_damage(const DamageLine& d, const std::string& attacker) {
  if (d.damage != 0) {
    // The format supplies "it by", so "Critical h" and "H" make "Critical hit by" and "Hit by".
    // The drowning text is shown even with combat messages off, and the pain sound below does not
    // depend on them either.
    if (d.attacker >= 0 && show_combat_messages)
      display().msg("%sit by %s! (%d damage)", d.hit_kind == SD_CRITICAL ? "Critical h" : "H", attacker.c_str(), d.damage);
    else if (d.attacker == ATTACKER_DROWNING)
      display().msg("You are drowning!");
    else if (show_combat_messages)
      display().msg("You took damage%s! (%d damage)",
                    attacker == "<nothing>" ? "" : sprintf_to_string(" from %s", attacker.c_str()).c_str(), d.damage);
    pain_or_death_sound(false);
    return;
  }
  // From here the damage is 0. Attack type is tested before stone form, so a spell reads as
  // absorbed spell damage in either form.
  if (d.attacker >= 0 && d.attacker < FIRST_SENTIENT_ID && show_combat_messages) {
    if (d.attack_type != 0)
      display().msg("Spell damage from %s absorbed!", attacker.c_str());
    else if (me.get_health(HN_STONE_FORM) != 0)
      display().msg("Damage from %s absorbed!", attacker.c_str());
    else
      display().msg("%s attacks and misses!", attacker.c_str());
  }
  if (d.attack_type == 0) sound.play(me.get_health(HN_STONE_FORM) != 0 ? SOUND_WEAPON_HIT : SOUND_MISS);
}

void report_death(const DamageLine& d, const std::string& attacker) {
  // A telefrag has its own text and plays no death sound, but the resets below apply to it too.
  if (d.hit_kind == SD_TELEFRAG) {
    display().msg("You have been telefragged by %s!", attacker.c_str());
  } else {
    if (d.attacker == ATTACKER_DROWNING)
      display().msg("You have drowned!");
    else
      display().msg("You have been killed by %s! (%d damage)", attacker.c_str(), d.damage);
    pain_or_death_sound(true);
  }
  // The stats are redrawn last, after both resets.
  me.reset_health_keep(false);
  me.clear_bonuses();
  display().playerstats(false);
}

}  // namespace

// Handles one 'D' line and returns its damage, or 0 when the line is too short or marked as a
// miss. The order is total, marks on the player, attacker's marker, text and sound, then the
// attacker's status.
int make_and_display_dmg_msg(const std::string& line) {
  TraceScope ts("make_and_display_dmg_msg");
  DamageLine d;
  const int fields = read_damage_line(line, d);
  // Without the attacker's name there is nothing to report. The player's figures are untouched
  // then, as they start at the seventh field.
  if (fields < 4) return 0;
  if (d.damage > 0) g_dtpst = saturating_add(g_dtpst, d.damage);
  // More than 4 fields means the hit kind was really read and is not the default 0.
  if (d.damage != 0 && d.hit_kind != SD_TELEFRAG && fields > 4) {
    own_event(d.hit_kind == SD_SUPERSPLAT ? EVENT_HIT2 : d.hit_kind == SD_CRITICAL ? EVENT_CRITICAL : EVENT_HIT);
    floating_number(me.x, me.y, d.damage);
  }
  if (d.attacker >= 0 || d.miss != 0) {
    mark_attacker(d.attacker);
    if (d.miss != 0) {
      // Here it is the player's sprite that moves, in the direction the line gives; a facing of 0
      // means no movement.
      if (d.miss == 2 && d.facing != 0 && attack_anims()) lunge(d.facing);
      return 0;
    }
  }
  const std::string attacker = with_blanks(d.attacker_name);
  // The hit points were stored while the line was read, so 0 or less means this blow killed. With
  // fewer than 7 fields the value is the one held before.
  if (me.hp > 0)
    report_damage(d, attacker);
  else
    report_death(d, attacker);
  // The line does not give the attacker's health, so that stays. With exactly 11 fields the status
  // is taken and the facing left alone.
  if (fields >= 11) update_being(d.attacker, 0, false, d.status, d.facing, fields >= 12);
  return d.damage;
}
