// The view lines and the values in them.
#include "world/view/view_lines.h"

#include <algorithm>

#include "common/config.h"
#include "common/data/buffs.h"
#include "common/data/mounts.h"
#include "common/encoding.h"
#include "common/items/base_codes.h"
#include "common/items/item_queries.h"
#include "common/strings.h"
#include "world/creatures/lookups.h"
#include "world/creatures/monster.h"
#include "world/creatures/monsters.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"
#include "common/kept_setting.h"
#include "world/view/view_services.h"

namespace {

// The limits of the view state's fields: light -2..13, health 0..127.
constexpr int MAX_LIGHT = 13;
constexpr int MAX_HEALTH_FIELD = 127;
// A name longer than this is cut where it enters a line, so that no cell's entries and no
// identity line can outgrow one message (the client keeps 99 characters of an item anyway).
constexpr size_t MAX_NAME_IN_LINE = 1000;

// Draw codes of special shapes.
constexpr int BODY_IN_STOCKS = 382;
constexpr int BODY_SHIP_EAST = 1092, BODY_SHIP_SOUTH = 1091, BODY_SHIP_WEST = 1093, BODY_SHIP_NORTH = 1090;
constexpr int BODY_ASLEEP = 1287;
constexpr int MOUNT_COLOUR_STEP = 4096;

// The status bits and the health numbers that set them, in bit order.
constexpr int kStatusBits[][2] = {
    {STATUS_BIT_CONFUSED, HN_CONFUSED}, {STATUS_BIT_ASLEEP, HN_ASLEEP},     {STATUS_BIT_HELD, HN_HELD},
    {STATUS_BIT_CHOKING, HN_CHOKING},   {STATUS_BIT_DISARMED, HN_DISARMED}, {STATUS_BIT_QP, HN_QP},
    {STATUS_BIT_CLEAVED, HN_CLEAVED},   {STATUS_BIT_MR_CLEAVED, HN_MR_CLEAVED}, {STATUS_BIT_POISONED, HN_POISONED},
    {STATUS_BIT_BLIND, HN_BLIND},       {STATUS_BIT_SLOWED, HN_SLOWED},     {STATUS_BIT_DISEASED, HN_DISEASED}};

// The creature as the player record or monster it is; both null for anything else.
struct CreatureKind {
  Player* player = nullptr;
  Monster* monster = nullptr;
};

CreatureKind kind_of(Sentient* s) {
  if (!s) return {};
  if (s->id >= 0 && s->id < MAX_PLAYERS && s == &player_table[s->id]) return {&player_table[s->id], nullptr};
  if (s->id >= FIRST_SENTIENT_ID) return {nullptr, dynamic_cast<Monster*>(s)};
  return {};
}

// A status is shown while set. A -1 that the creature's items answer in place of the
// stored value means they protect against it: not shown, in the status bits as in the
// shape. A stored -1 is a status set until something clears it: shown. (Only a set status
// can show, so the stored value is looked at first: the view asks this very often.)
bool has(Sentient* s, int hn) {
  if (s->health[hn] == 0) return false;
  const int v = s->get_health(hn);
  return v != 0 && (v != -1 || s->health[hn] == -1);
}

// A name placed among blank-separated fields: cut to the limit, blanks and control bytes
// as underscores (the client shows underscores as blanks).
Item item_for_line(const Item& item) {
  if (item.name.empty()) return item;
  Item shown = item;
  if (shown.name.size() > MAX_NAME_IN_LINE) shown.name.resize(MAX_NAME_IN_LINE);
  for (char& c : shown.name)
    if (static_cast<unsigned char>(c) <= ' ') c = '_';
  return shown;
}

// A field of the TAB-separated identity line: no TAB, record separator or line break.
std::string identity_field(std::string text) {
  if (text.size() > MAX_NAME_IN_LINE) text.resize(MAX_NAME_IN_LINE);
  for (char& c : text)
    if (c == '\t' || c == RECORD_SEPARATOR || c == '\n' || c == '\r') c = ' ';
  return text;
}

int ship_code_for(int direction) {
  switch (direction) {
    case 3: return BODY_SHIP_EAST;
    case 5: return BODY_SHIP_SOUTH;
    case 7: return BODY_SHIP_WEST;
    default: return BODY_SHIP_NORTH;
  }
}

// The shapes the configurations give, asked for by every creature line.
KeptHexSetting hexed_shape(common_config, "bcode_hexed");
KeptHexSetting lycan_shape(common_config, "bcode_lycan");
KeptHexSetting vampyric_lycan_shape(common_config, "bcode_lycan_vamp");
KeptHexSetting dead_shape(common_config, "bcode_dead");
KeptHexSetting red_team_shape(server_config, "bcode_red");
KeptHexSetting blue_team_shape(server_config, "bcode_blue");

// The shape a player takes on a capture-the-flag level: the flag he carries, else his
// team's colour. 0 when he is in no team or the level is no such level.
int ctf_shape(Player& p, const SMap* map) {
  if (!map || !map->ctf) return 0;
  const int team = view_services.ctf_team(p.id);
  if (team == 0) return 0;
  const ItemList& carried = player_inventories[p.id];
  if (carried.get_qty(Item(BASE_RED_FLAG)) > 0) return BASE_RED_FLAG;
  if (carried.get_qty(Item(BASE_BLUE_FLAG)) > 0) return BASE_BLUE_FLAG;
  return team == 1 ? red_team_shape.get() : blue_team_shape.get();
}

// The creature's own shape before the tile and the status bits are applied.
int chosen_shape(Sentient* s, CreatureKind k, const SMap* map) {
  if (k.player) {
    if (const int flag = ctf_shape(*k.player, map)) return flag;
  }
  if (has(s, HN_IN_STOCKS)) return BODY_IN_STOCKS;
  if (k.player) {
    Player& p = *k.player;
    if (has(s, HN_PILOT)) return ship_code_for(p.direction);
    if (has(s, HN_ASLEEP)) return BODY_ASLEEP;
    if (has(s, HN_MOUNTED)) return mounts.get_mount_code(p.mount_id, p.direction) + p.mount_colour * MOUNT_COLOUR_STEP;
  }
  if (has(s, HN_STONE_FORM)) return BODY_STONE;
  const int hexed = hexed_shape.get();
  if (k.player) {
    Player& p = *k.player;
    if (has(s, HN_MEDITATING)) return BODY_MEDITATING;
    if (has(s, HN_HEXED) && hexed != 0) return hexed;
    if (has(s, HN_WEREWOLF_FORM)) return p.is_vampyric() ? vampyric_lycan_shape.get() : lycan_shape.get();
  }
  if (has(s, HN_POLYMORPHED)) return s->polymorph_code;
  if (s->tmp_code != 0) return s->tmp_code;
  if (k.monster && has(s, HN_HEXED) && hexed != 0) return hexed;
  return s->code;
}

// The light value of a creature entry.
int creature_light(Sentient* s, CreatureKind k, bool show_bosses) {
  if (k.player) {
    if (!s->is_visible()) return LIGHT_SEE_THROUGH;
    const int light = k.player->get_light();
    return light > 0 ? std::min(light, MAX_LIGHT) : LIGHT_NONE;
  }
  if (k.monster) {
    const Monster& m = *k.monster;
    if (!s->is_visible() || has(s, HN_TRANSPARENT)) return LIGHT_SEE_THROUGH;
    if (m.boss && (show_bosses || !m.hide_boss_name)) return LIGHT_BOSS;
    if (m.named && !m.pet && !m.boss) return LIGHT_NAMED;
    return LIGHT_NONE;
  }
  return s->is_visible() ? LIGHT_NONE : LIGHT_SEE_THROUGH;
}

int health_field(Sentient* s) { return std::clamp(get_displayed_health_percent(s), 0, MAX_HEALTH_FIELD); }

// A player is drawn as standing on the ground (footsteps and all): alive, visible, in his
// own body and not in a flying shape.
int ground_flag(Sentient* s, CreatureKind k) {
  if (!k.player) return 0;
  const bool on_ground = s->hp > 0 && s->is_visible() && s->possessed_id < 0 && !has(s, HN_FLOATING) &&
                         !has(s, HN_FLYING) && !monsters.can_fly(s->code);
  return on_ground ? 1 : 0;
}

// get_seen_body_code for a creature whose kind the caller knows.
Item seen_body_code(int viewer, Sentient* s, CreatureKind k) {
  Player* v = get_player_ptr(viewer, false);
  const SMap* map = s ? get_loaded_map(s->map_level) : nullptr;
  int d = s ? s->code : 0;
  if (v && has(v, HN_HALLUCINATING)) {
    d = view_services.hallucination_code();
  } else if (v && has(v, HN_REALLY_STONED) && k.monster && k.monster->name == STONED_VISION_MONSTER) {
    d = STONED_VISION_CODE;
  } else if (s) {
    d = chosen_shape(s, k, map);
  }
  if (!s) return Item(d);

  if (k.player && !has(s, HN_POLYMORPHED) && k.player->cooloffs[CO_COMBAT] == 0 && map) {
    const bool special = d == hexed_shape.get() || d == lycan_shape.get() || d == vampyric_lycan_shape.get();
    if (!special) d = map->get_body_code_for_tile(s->x, s->y, d);
  }
  if (get_base_code(Item(d)) != BASE_MAP_TILE_ITEM && (has(s, HN_HELD) || has(s, HN_ASLEEP))) d |= BODY_BIT_HELD;
  if (k.player && s->hp <= 0) d = map && map->is_void(s->x, s->y) ? -1 : dead_shape.get();
  if (has(s, HN_ASCENDANCE)) d |= BODY_BIT_ASCENDANCE;
  return Item(d);
}

}  // namespace

int get_sent_status_bits(Sentient* s) {
  if (!s) return 0;
  int bits = 0;
  for (const auto& [bit, hn] : kStatusBits)
    if (has(s, hn)) bits |= bit;
  // Without buffs there is no damage over time (and the maximum it is measured on need not
  // be worked out).
  if (has(s, HN_WOUNDED) || (!s->my_buffs.empty() && buffs.get(s->my_buffs, BUFF_DoT, s->get_hp_max()) != 0))
    bits |= STATUS_BIT_WOUNDED;
  return bits;
}

Item get_seen_body_code(int viewer, int id) { return get_seen_body_code(viewer, get_sent_ptr(id)); }

Item get_seen_body_code(int viewer, Sentient* s) { return seen_body_code(viewer, s, kind_of(s)); }

int view_align_letter(Player& viewer, Sentient* s) {
  const CreatureKind k = kind_of(s);
  if (k.player) {
    int letter = has(s, HN_CRIMINAL) ? ALIGN_EVIL : k.player->can_pvp() ? ALIGN_FLAGGED : ALIGN_GOOD;
    if (same_party(s->id, viewer.id)) letter = ALIGN_PARTY;
    return letter;
  }
  if (k.monster) {
    Monster& m = *k.monster;
    if (m.owner_id >= 0 && (m.owner_id == viewer.id || same_party(m.owner_id, viewer.id))) return ALIGN_SUMMON;
    return m.get_align_towards(&viewer);
  }
  return s ? s->get_align() : ALIGN_NEUTRAL;
}

void append_creature_entry(std::string& line, Player& viewer, Sentient* s, int letter, bool show_bosses) {
  const CreatureKind k = kind_of(s);
  line += RECORD_SEPARATOR;
  append_b222(line, s->id);
  line += ' ';
  Item::append_compact_str(line, seen_body_code(viewer.id, s, k));
  line += ' ';
  append_b222(line, s->x);
  line += ' ';
  append_b222(line, s->y);
  line += ' ';
  append_view_state(line, creature_light(s, k, show_bosses), health_field(s), static_cast<char>(letter), s->large,
                    static_cast<int16_t>(get_sent_status_bits(s)));
  line += ' ';
  line += std::to_string(s->direction);
}

void append_object_entry(std::string& line, const Item& item, int x, int y, int light, int count) {
  line += RECORD_SEPARATOR;
  append_b222(line, -1);
  line += ' ';
  Item::append_compact_str(line, item_for_line(item));
  line += ' ';
  append_b222(line, x);
  line += ' ';
  append_b222(line, y);
  line += ' ';
  append_view_state(line, light, count, static_cast<char>(ALIGN_NEUTRAL), false, 0);
}

void append_position_entry(std::string& line, const Player& p) {
  line += RECORD_SEPARATOR;
  line += "R ";
  append_b222(line, p.x);
  line += ' ';
  append_b222(line, p.y);
  line += ' ';
  append_b222(line, p.map_level);
}

std::string position_line(const Player& p, int request) {
  std::string line;
  append_position_entry(line, p);
  line.erase(0, 1);  // no record separator: a line of its own
  line += ' ';
  line += std::to_string(request);
  return line;
}

bool needs_identity_line(const Monster& m, bool show_bosses) {
  return (m.named && !m.boss) || (m.boss && (show_bosses || !m.hide_boss_name)) || m.quest_target ||
         m.quest_npc || m.weapon.code != 0 || m.shield.code != 0;
}

std::string identity_line(Player& viewer, Monster& m, bool show_bosses) {
  return identity_line(viewer, m, view_align_letter(viewer, &m), show_bosses);
}

std::string identity_line(Player& viewer, Monster& m, int letter, bool show_bosses) {
  std::string name = rm_us2(m.name);
  const int marker = view_services.npc_quest_marker(&m, &viewer);
  if (marker == 2)
    name += '?';
  else if (marker == 1)
    name += '!';
  if (letter == ALIGN_EVIL && m.boss && !show_bosses && m.hide_boss_name)
    name.clear();
  else if (!m.named && !m.boss)
    name.clear();
  else if (m.gives_ear)
    name = "=" + name + "=";
  std::string line = "i\t" + std::to_string(m.id) + '\t' + static_cast<char>(letter) + '\t';
  line += identity_field(std::move(name));
  line += '\t';
  line += identity_field(m.weapon.str());
  line += '\t';
  line += identity_field(m.shield.str());
  return line;
}

std::string creature_line(int viewer, Sentient* s) {
  const CreatureKind k = kind_of(s);
  std::string line = "o ";
  append_b222(line, s->id);
  line += ' ';
  append_b222(line, s->x);
  line += ' ';
  append_b222(line, s->y);
  line += ' ';
  append_b222(line, s->map_level);
  line += ' ';
  Item::append_compact_str(line, seen_body_code(viewer, s, k));
  line += ' ';
  append_b222(line, ground_flag(s, k));
  line += ' ';
  append_b222(line, get_displayed_health_percent(s));
  line += ' ';
  append_b222(line, get_sent_status_bits(s));
  line += ' ';
  line += std::to_string(s->direction);
  return line;
}

std::string creature_gone_line(int id) {
  std::string line = "o ";
  append_b222(line, id);
  line += ' ';
  append_b222(line, -1);
  return line;
}
