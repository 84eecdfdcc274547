/*
 * Turns a pet into a text of nine lines and back into a PetRecord, and builds the paths such files
 * go by; reading and writing the disk is left to the callers. The reader finds values by line
 * number and by their order in the line, so pet_file_text and read_pet_file must change together.
 * A missing line or number leaves the record's field as it was, so a short file still loads in
 * part.
 */
#include "rules/pet_file.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "common/strings.h"
#include "platform/directory.h"
#include "world/creatures/creature_numbers.h"
#include "world/creatures/monster.h"
#include "world/levels/line_scan.h"
#include "world/levels/text_lines.h"

namespace {

// Longer text is cut at this length, not refused.
constexpr size_t MAX_LINE_TEXT = 4096;

// Clamps instead of wrapping: 40000 becomes 32767.
int to_short_range(int v) { return std::clamp(v, SHRT_MIN, SHRT_MAX); }

// The numbers of one line, read in order until one is missing; each lands in its slot.
template <size_t N>
void read_numbers(std::string_view line, std::optional<int>* const (&slots)[N], const bool (&short_field)[N]) {
  LineScan scan(line);
  for (size_t i = 0; i < N; ++i) {
    int v = 0;
    if (!scan.number(v)) return;
    if (slots[i]) *slots[i] = short_field[i] ? to_short_range(v) : v;
  }
}

std::string line_text(std::string_view line) {
  std::string out(line.substr(0, MAX_LINE_TEXT));
  // Drops the carriage return of a file saved with Windows line ends, which would otherwise become
  // part of the name or flags.
  if (!out.empty() && out.back() == '\r') out.pop_back();
  return out;
}

}  // namespace

std::string pet_file_text(Monster& pet) {
  std::string out;
  append_format(out, "%d %d %d\n", pet.x, pet.y, pet.map_level);
  append_format(out, "%x %x\n", static_cast<unsigned>(pet.code), static_cast<unsigned>(pet.tmp_code));
  // A line break inside the name would shift every later line, so free text goes through
  // append_one_line.
  append_one_line(out, pet.name);
  out += '\n';
  // The constant 0 keeps the sixth place filled; the reader drops it into `unused`, and without it
  // magic_resistance would be read from the wrong place.
  append_format(out, "%d %d %d %d %d %d %d\n", pet.hp, pet.hp_max, trunc_to_int(pet.str), trunc_to_int(pet.dex),
                trunc_to_int(pet.intel), 0, pet.magic_resistance);
  append_format(out, "%d %d %d %d %d %d %d\n", pet.mana, pet.mana_max, pet.speed, pet.thaco,
                trunc_to_int(pet.Sentient::get_ac()), pet.dmg_dice, pet.dmg_sides);
  append_format(out, "%c %d %d %d %d %d %d %d %d\n", static_cast<char>(pet.pet_state), pet.bond_t, pet.xp, pet.lvl,
                pet.hunger, pet.loyalty, pet.evo_lvl, pet.leash, pet.pet_spell_mode);
  append_one_line(out, pet.pet_flags);
  // The prefix is part of the line, and the reader keeps it in r.spells.
  out += "\nsp=";
  append_one_line(out, pet.mk_spells_string());
  out += '\n';
  // The order of this array is the file's order for the worn items.
  const Item* worn[] = {&pet.ring1, &pet.ring2, &pet.amulet, &pet.belt, &pet.sigil1, &pet.sigil2, &pet.sigil3};
  for (size_t i = 0; i < 7; ++i) {
    if (i > 0) out += ' ';
    out += worn[i]->str();
  }
  return out;
}

PetRecord read_pet_file(std::string_view text) {
  PetRecord r;
  const std::vector<std::string_view> lines = split_text_lines(text);
  auto line = [&](size_t i) -> std::optional<std::string_view> {
    if (i >= lines.size()) return std::nullopt;
    return lines[i];
  };
  if (auto l = line(0)) {
    std::optional<int>* const slots[] = {&r.x, &r.y, &r.level};
    read_numbers(*l, slots, {false, false, false});
  }
  if (auto l = line(1)) {
    LineScan scan(*l);
    // The second code is tried only when the first was read.
    if (scan.hex(r.code)) scan.hex(r.tmp_code);
  }
  if (auto l = line(2)) r.name = line_text(*l);
  if (auto l = line(3)) {
    std::optional<int> unused;
    std::optional<int>* const slots[] = {&r.hp, &r.hp_max, &r.str, &r.dex, &r.intel, &unused, &r.magic_resistance};
    read_numbers(*l, slots, {false, false, false, false, false, false, true});
  }
  if (auto l = line(4)) {
    std::optional<int>* const slots[] = {&r.mana, &r.mana_max, &r.speed, &r.thaco, &r.ac, &r.dice, &r.sides};
    read_numbers(*l, slots, {true, true, true, true, true, true, true});
  }
  if (auto l = line(5)) {
    LineScan scan(*l);
    std::string state;
    if (scan.word(state, 1)) {
      r.pet_state = static_cast<unsigned char>(state[0]);
      // These record fields are plain values, so they are read into optionals first and keep their
      // defaults where a number is missing.
      std::optional<int> xp, lvl, hunger, loyalty, evo;
      std::optional<int>* const slots[] = {&r.bond_t, &xp, &lvl, &hunger, &loyalty, &evo, &r.guard_radius, &r.cast_mode};
      std::string rest;
      scan.rest(rest, MAX_LINE_TEXT);
      // The flags match the slots by position: only level, hunger and evolution level are clamped
      // to short here.
      read_numbers(rest, slots, {false, false, true, true, false, true, false, false});
      r.xp = xp.value_or(r.xp);
      r.lvl = lvl.value_or(r.lvl);
      r.hunger = hunger.value_or(r.hunger);
      r.loyalty = loyalty.value_or(r.loyalty);
      r.evo_lvl = evo.value_or(r.evo_lvl);
    }
  }
  if (auto l = line(6)) r.flags = line_text(*l);
  if (auto l = line(7)) r.spells = line_text(*l);
  if (auto l = line(8)) r.items = line_text(*l);
  return r;
}

// A name that is not plain gives an empty path, which callers must treat as no file.
std::string pet_file_path(const std::string& player_name) {
  return platform::is_plain_name(player_name) ? "pets/" + player_name + ".txt" : std::string();
}

// Number 2 gives the player's name followed by ".2.txt", apart from the current pet's file.
std::string stabled_pet_path(const std::string& player_name, int n) {
  return platform::is_plain_name(player_name) ? "pets/" + player_name + "." + std::to_string(n) + ".txt"
                                              : std::string();
}

std::string pet_swap_path(const std::string& player_name) {
  return platform::is_plain_name(player_name) ? "pets/" + player_name + ".swap" : std::string();
}
