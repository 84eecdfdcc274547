// A player's pet between sessions: saved to its file at every world save and when its
// owner leaves, loaded back at login or when its level loads, swapped with a stabled pet.
#include <cstdio>
#include <string>
#include <vector>

#include "common/config.h"
#include "common/log.h"
#include "common/net/socket.h"
#include "common/strings.h"
#include "platform/directory.h"
#include "platform/state_store.h"
#include "rules/pet_file.h"
#include "rules/pets.h"
#include "services/script_hooks.h"
#include "world/creatures/lookups.h"
#include "world/creatures/monster.h"
#include "world/creatures/monsters.h"
#include "world/creatures/player.h"
#include "world/creatures/spawning.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"
#include "world/levels/square_sharing.h"
#include "world/view/field_of_view.h"

namespace {

constexpr int WORN_ITEMS = 7;
constexpr int LOYAL_WITH_H = 4;
constexpr int BOND_HEADSTART = 100;  // a pet read from an old file counts as bonded

Player* owner(int slot) { return get_player_ptr(slot, true); }

// The pet files move as they are saved, with the rest of the save, so that a pet is on
// disk in one of its files whenever the server stops.
bool move_file(const std::string& from, const std::string& to) {
  std::optional<std::string> text = platform::read_state_file(from);
  if (text && platform::save_state_file(to, std::move(*text)) && platform::remove_state_file(from)) return true;
  writelog("Could not move the pet file %s to %s", from.c_str(), to.c_str());
  return false;
}

void apply_if_positive(const std::optional<int>& v, int& field) {
  if (v && *v != 0) field = *v;
}
void apply_if_positive(const std::optional<int>& v, short& field) {
  if (v && *v != 0) field = static_cast<short>(*v);
}
void apply_if_positive(const std::optional<int>& v, float& field) {
  if (v && *v != 0) field = static_cast<float>(*v);
}

void apply_record(Monster& m, const PetRecord& r) {
  if (r.hp) m.hp = *r.hp;
  if (r.hp_max && *r.hp_max > 1) m.hp_max = *r.hp_max;
  if (r.mana_max && *r.mana_max > 1) m.mana_max = static_cast<short>(*r.mana_max);
  if (r.mana) m.mana = static_cast<short>(*r.mana);
  if (r.pet_state) m.pet_state = *r.pet_state;
  m.bond_t = r.bond_t ? *r.bond_t : server_config.get_int("bond_time") + BOND_HEADSTART;
  m.xp = r.xp;
  m.lvl = static_cast<short>(r.lvl);
  m.hunger = static_cast<short>(r.hunger);
  m.loyalty = r.loyalty;
  m.evo_lvl = static_cast<short>(r.evo_lvl);
  m.pet_flags = r.flags;
  m.tmp_code = r.tmp_code;
  apply_if_positive(r.str, m.str);
  apply_if_positive(r.dex, m.dex);
  apply_if_positive(r.intel, m.intel);
  apply_if_positive(r.magic_resistance, m.magic_resistance);
  apply_if_positive(r.speed, m.speed);
  apply_if_positive(r.ac, m.base_ac);
  apply_if_positive(r.thaco, m.thaco);
  apply_if_positive(r.dice, m.dmg_dice);
  apply_if_positive(r.sides, m.dmg_sides);
  apply_if_positive(r.guard_radius, m.leash);
  apply_if_positive(r.cast_mode, m.pet_spell_mode);
}

void apply_worn_items(Monster& m, const std::string& line) {
  std::vector<std::string> words;
  split(line, " ", words);
  if (words.size() != WORN_ITEMS) return;
  Item* worn[WORN_ITEMS] = {&m.ring1, &m.ring2, &m.amulet, &m.belt, &m.sigil1, &m.sigil2, &m.sigil3};
  for (int i = 0; i < WORN_ITEMS; ++i) worn[i]->setFromStr(words[static_cast<size_t>(i)]);
}

// The creature for the record, on its saved square or else beside its owner.
Monster* place_pet(int slot, const PetRecord& r, int level) {
  const Player* p = owner(slot);
  Monster* m = nullptr;
  if (r.x && r.y) m = spawn_monster(r.code, *r.x, *r.y, level, true);
  p = owner(slot);
  if (!m && p) m = spawn_monster(r.code, p->x, p->y, p->map_level, true);
  return m;
}

}  // namespace

int save_pet(int slot) {
  Player* p = get_player_ptr(slot, false);
  Monster* pet = p ? get_monster_ptr(p->pet_id) : nullptr;
  if (!pet) return 1;
  const std::string path = pet_file_path(p->name);
  if (path.empty() || !platform::make_directories("pets")) return 1;
  return platform::save_state_file(path, pet_file_text(*pet)) ? 0 : 1;
}

int load_pet(int slot, int level) {
  Player* p = owner(slot);
  if (!p) return 1;
  if (get_monster_ptr(p->pet_id)) return 2;
  const std::string path = pet_file_path(p->name);
  if (path.empty()) return 1;
  const std::optional<std::string> text = platform::read_state_file(path);
  if (!text) return 0;
  const PetRecord r = read_pet_file(*text);
  int saved_level = r.level.value_or(-1);
  if (level >= 0 && saved_level != level) return -1;
  if (!monsters.is_valid_base(r.code)) {
    writelog("invalid pet code %x for player %s", static_cast<unsigned>(r.code), p->name.c_str());
    net.sckSend(slot, "M Your pet could not be loaded - please contact a GM or DM!");
    return 1;
  }
  PetRecord placed = r;
  if (saved_level < 0 || saved_level >= num_levels) {
    placed.x = p->x;
    placed.y = p->y;
    saved_level = p->map_level;
    if (!get_loaded_map(saved_level)) return 1;
  }
  // Loading the level loads its players' pets: this one is left to us.
  if (!get_loaded_map(saved_level)) load_map(saved_level, true, slot);
  Monster* m = place_pet(slot, placed, saved_level);
  if (!m) {
    net.sckSend(slot, "M Failed to load and place pet on map! Please contact a GM or DM!");
    return 1;
  }
  const int id = m->id;
  set_pet(m, slot, r.name);
  if (!(m = get_monster_ptr(id))) return 1;
  apply_record(*m, r);
  if (r.spells) {
    m->set_spells_from_string(r.spells->size() > 3 ? r.spells->substr(3) : std::string());
    script_pet_audit(m);
    if (!(m = get_monster_ptr(id))) return 1;
  }
  apply_worn_items(*m, r.items);
  if (m->hp > m->get_hp_max()) m->hp = m->get_hp_max();
  if (m->hp <= 0) {
    // Dead, it waits off the map to be raised.
    leave_square(*m, m->map_level);
  } else {
    update_everyones_fov(m, -1, -1, -1);
  }
  if (m->loyalty < LOYAL_WITH_H && m->has_pet_flag_h()) m->loyalty = LOYAL_WITH_H;
  return 0;
}

int unload_pet(int slot) {
  Player* p = get_player_ptr(slot, false);
  Monster* pet = p ? get_monster_ptr(p->pet_id) : nullptr;
  if (!pet) return 1;
  const int id = pet->id, level = pet->map_level;
  save_pet(slot);
  p->pet_id = -1;
  remove_mob(id, true);
  update_everyones_fov(level);
  return 0;
}

void delete_pet_file(int slot) {
  const Player* p = owner(slot);
  if (!p) return;
  const std::string path = pet_file_path(p->name);
  if (!path.empty()) platform::remove_state_file(path);
}

int swap_pet(int slot, int n) {
  Player* p = owner(slot);
  if (!p) return 1;
  const std::string current = pet_file_path(p->name), stable = stabled_pet_path(p->name, n),
                    station = pet_swap_path(p->name);
  if (current.empty()) return 1;
  const bool stabled = platform::state_file_exists(stable);
  // A current pet that cannot be written stays in the world rather than be lost.
  const bool had_pet = get_monster_ptr(p->pet_id) != nullptr;
  if (had_pet && save_pet(slot) != 0) {
    writelog("Pet swap of %s refused: the pet could not be saved", p->name.c_str());
    return 1;
  }
  const bool had_current = unload_pet(slot) == 0;
  bool ok = true;
  if (had_current) ok = move_file(current, station);
  if (ok && stabled && !move_file(stable, current)) {
    ok = false;
    if (had_current) move_file(station, current);
  }
  if (ok && had_current && !move_file(station, stable)) {
    ok = false;
    if (stabled) move_file(current, stable);
    move_file(station, current);
  }
  // After a failed swap the pet that was out comes back.
  if (stabled || (!ok && had_current)) load_pet(slot, -1);
  if (Monster* pet = get_monster_ptr(player_table[slot].pet_id)) {
    if (pet->pet_state != PS_GUARDING && pet->pet_state != PS_FOLLOWING && pet->pet_state != PS_HEELING)
      pet->pet_state = PS_GUARDING;
  }
  // A swap that could not move the files swapped nothing.
  return ok && (had_current || stabled) ? 0 : 1;
}
