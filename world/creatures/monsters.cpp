// The registry of live monsters: the id hash table, the enumeration array, and making,
// filling and freeing monsters.
#include "world/creatures/monsters.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "common/config.h"
#include "common/data/tiles.h"
#include "common/id_pool.h"
#include "common/log.h"
#include "common/utils.h"
#include "world/creatures/creature_scripts.h"
#include "world/creatures/player.h"
#include "world/levels/creature_level.h"
#include "world/levels/square_sharing.h"

Monsters monsters;

Monsters::Monsters() : bases(NUM_MONSTER_BASES) { enum_array.reserve(ENUM_CAPACITY); }

// At exit the id pool, another global, may already be gone: the monsters are freed
// without handing their ids back.
Monsters::~Monsters() { free_all(false); }

Monsters& Monsters::operator=(const Monsters& other) {
  if (this == &other) return *this;
  bases = other.bases;
  family_table = other.family_table;
  return *this;
}

Monster* Monsters::get_by_id(int id) const { return table.find(id); }

Monster* Monsters::add_generic(int id, int code, int x, int y, int level, bool enumerate) {
  TraceScope trace("Monsters::add_generic");
  if (get_by_id(id)) {
    writelog("monster id=%d is already registered", id);
    return nullptr;
  }
  auto* m = new Monster();
  m->id = id;
  m->mov_to(x, y);
  m->startx = m->x;
  m->starty = m->y;
  m->map_level = static_cast<short>(level);
  // The weapons hook runs here, before the monster is registered: scripts that equip it
  // cannot yet find it by id.
  if (copy_from_base(code, m) != 0) {
    trace.log("possibly invalid monster");
    delete m;
    return nullptr;
  }
  m->set_align(get_base_align(code), false);
  table.push_front(id, m);
  if (enumerate) {
    m->enum_slot = static_cast<int>(enum_array.size());
    enum_array.push_back(m);
  }
  trace.log("merch/monster id=%d code=%x added to list at %d %d %d", id, static_cast<unsigned>(code), x, y, level);
  return m;
}

Monster* Monsters::add(int id, int code, int x, int y, int level) {
  TraceScope trace("Monsters::add (5 arg)");
  return add_generic(id, code, x, y, level, true);
}

Monster* Monsters::summon(int id, int code, int x, int y, int level, int owner_id, short lifetime) {
  TraceScope trace("Monsters::summon");
  Monster* m = add_generic(id, code, x, y, level, true);
  if (!m) return nullptr;
  m->owner_id = owner_id;
  m->set_align(ALIGN_GOOD, true);
  m->time_alive = lifetime;
  return m;
}

Monster* Monsters::add_merchant(int id, int code, int x, int y, int level, char merch_type, bool criminal) {
  TraceScope trace("Monsters::add_merchant");
  const bool is_object = code < FIRST_MONSTER_CODE || code >= MONSTER_CODE_END;
  const int build_code = is_object ? static_cast<int>(server_config.get_hex("bcode_container")) : code;
  Monster* m = add_generic(id, build_code, x, y, level, true);
  if (!m) return nullptr;
  if (is_object) m->code = code;
  m->typ = MON_MERCHANT;
  m->crim_merch = criminal;
  m->treasure = static_cast<unsigned char>(merch_type);
  return m;
}

int Monsters::remove(int id) {
  TraceScope trace("Monsters");
  Monster* m = table.find(id);
  if (!m) return 1;
  drop_entry(m);
  // Whatever the caller did, the level must not keep the freed creature on a square or in
  // its sets of present creatures, wherever its recorded position lies; a player who
  // shares its square keeps it.
  leave_square(*m, m->map_level);
  if (CreatureLevel* level = get_creature_level(m->map_level)) level->erase_sent_id(id);
  // Nobody keeps seeing it, nor knows its name: the views' records would otherwise keep
  // every creature that died in sight until the player's next whole view, and a creature
  // given its id later would never be introduced to those who knew this one.
  for (Player& p : player_table) {
    p.view_map.erase(id);
    p.forget_name(id);
  }
  table.erase(id);
  delete m;
  sentient_ids.release(id);
  trace.log("monster id=%d deleted", id);
  return 0;
}

void Monsters::delete_all() { free_all(true); }

void Monsters::free_all(bool release_ids) {
  // Through the hash table rather than the array: a monster added without enumeration is
  // in the table only.
  table.for_each([release_ids](int id, Monster* m) {
    if (release_ids) sentient_ids.release(id);
    delete m;
  });
  table.clear();
  refresh_list();
}

void Monsters::refresh_list() {
  if (walks_ > 0) {
    refresh_list_in_place();
    return;
  }
  enum_array.resize(static_cast<size_t>(table.node_count));
  int slot = 0;
  table.for_each([this, &slot](int, Monster* m) {
    m->enum_slot = slot;
    enum_array[static_cast<size_t>(slot++)] = m;
  });
  gaps_ = 0;
}

// A walk by position may span several passes of the main loop: the entries keep their
// places, those of freed monsters become nulls (their pointers are never followed) and
// monsters missing from the array go after its end, where the walk under way stops short.
void Monsters::refresh_list_in_place() {
  std::vector<bool> in_place(enum_array.size(), false);
  std::vector<Monster*> missing;
  table.for_each([this, &in_place, &missing](int, Monster* m) {
    const int slot = m->enum_slot;
    if (slot >= 0 && static_cast<size_t>(slot) < enum_array.size() && enum_array[static_cast<size_t>(slot)] == m)
      in_place[static_cast<size_t>(slot)] = true;
    else
      missing.push_back(m);
  });
  gaps_ = 0;
  for (size_t i = 0; i < enum_array.size(); ++i) {
    if (in_place[i]) continue;
    enum_array[i] = nullptr;
    ++gaps_;
  }
  for (Monster* m : missing) {
    m->enum_slot = static_cast<int>(enum_array.size());
    enum_array.push_back(m);
  }
}

void Monsters::drop_entry(const Monster* m) {
  const int slot = m->enum_slot;
  if (slot < 0 || static_cast<size_t>(slot) >= enum_array.size() || enum_array[static_cast<size_t>(slot)] != m) return;
  enum_array[static_cast<size_t>(slot)] = nullptr;
  ++gaps_;
  if (walks_ == 0 && 2 * gaps_ > enum_array.size()) close_gaps();
}

void Monsters::close_gaps() {
  size_t kept = 0;
  for (Monster* m : enum_array) {
    if (!m) continue;
    m->enum_slot = static_cast<int>(kept);
    enum_array[kept++] = m;
  }
  enum_array.resize(kept);
  gaps_ = 0;
}

Monster* Monsters::get_by_xyz(int x, int y, int level) const {
  for (Monster* m : enum_array)
    if (m && m->x == x && m->y == y && m->map_level == level) return m;
  return nullptr;
}

Monster* Monsters::get_by_heartbeat_func(const std::string& func) const {
  for (Monster* m : enum_array)
    if (m && m->heartbeat_func == func) return m;
  return nullptr;
}

Monster* Monsters::get_by_heartbeat_func_within_radius(const std::string& func, int x, int y, int level,
                                                       int radius) const {
  for (Monster* m : enum_array)
    if (m && m->heartbeat_func == func && m->map_level == level && distance(x, y, m->x, m->y) <= radius) return m;
  return nullptr;
}

namespace {

// "a_" or "an_" before a name joined by underscores.
std::string with_article(const std::string& name) { return (is_vowel(first_char(name)) ? "an_" : "a_") + name; }

}  // namespace

std::string Monsters::get_name(Monster* m, bool article) const {
  if (!m) return "";
  if (m->species_name.empty()) return get_name_from_code(m->code, article);
  return article ? with_article(m->species_name) : m->species_name;
}

int Monsters::get_align_from_id(int id) const {
  Monster* m = get_by_id(id);
  return m ? m->get_align() : ALIGN_NEUTRAL;
}

int Monsters::get_exp_by_id(int id) const {
  Monster* m = get_by_id(id);
  return m ? m->xp_kill : 0;
}

char Monsters::get_inv_for_id(int id) const {
  Monster* m = get_by_id(id);
  return m ? static_cast<char>(m->treasure & 0xFF) : '0';
}

int Monsters::hurt_by_id(int id, int damage) {
  Monster* m = get_by_id(id);
  if (!m) return -1;
  m->hp = static_cast<int>(std::clamp<long long>(static_cast<long long>(m->hp) - damage, INT_MIN, INT_MAX));
  m->tamable = false;
  m->hide_boss_name = false;
  return m->hp <= 0 ? 1 : 0;
}

int Monsters::is_adj_to(Monster* m, Sentient* s) const {
  if (!m || !s || m->map_level != s->map_level) return 0;
  return std::abs(m->x - s->x) <= 1 && std::abs(m->y - s->y) <= 1 ? 1 : 0;
}

int Monsters::copy_from_base(int code, Monster* m) {
  const MonsterBase* b = base(code);
  if (!b || !m) return 1;
  m->code = code;
  m->name = b->name;
  m->hp_max = m->hp = b->hp;
  m->mana_max = m->mana = 0;
  // The loader keeps every number within the field it goes to.
  m->base_ac = static_cast<short>(b->ac);
  m->sight = static_cast<short>(b->sight);
  m->aquatic = b->aquatic;
  m->immobile = b->immobile;
  m->undead_flag = b->undead;
  m->flying = b->flying;
  m->organic_flag = b->organic;
  m->lycanthrope = b->lycanthrope;
  m->vampyric = b->vampyric;
  m->never_retreat = b->never_retreat;
  m->mountain_walk = b->mountain_walk;
  m->lava_walk = b->lava_walk;
  m->always_spawns = b->always_spawns;
  m->thaco = static_cast<short>(b->thaco);
  m->speed = static_cast<short>(b->speed);
  m->treasure = b->treasure;
  m->morale = 1.0f - static_cast<float>(b->morale) / 20;
  m->dmg_dice = static_cast<short>(b->dice);
  m->dmg_sides = static_cast<short>(b->sides);
  m->magic_resistance = static_cast<short>(b->magic_resistance);
  m->intel = static_cast<float>(b->intel);
  m->xp_kill = b->xp;
  m->range = static_cast<short>(b->range);
  m->set_resistance(MT_LIGHTNING, static_cast<short>(b->lightning_res));
  m->set_resistance(MT_FIRE, static_cast<short>(b->fire_res));
  m->set_resistance(MT_COLD, static_cast<short>(b->cold_res));
  m->unlearn_spells();
  for (int spell : b->spells) m->learn_spell(spell);
  if (!m->known_spells.empty()) m->mana = m->mana_max = static_cast<short>(b->intel);
  if (tiledata.tiles[static_cast<size_t>(code & 0xFFF)].equip_weapons)
    creature_scripts.monster_func(m, "equip_monster_weapons", 0);
  return 0;
}
