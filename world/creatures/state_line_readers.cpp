// The client's readers of the lines in which the server tells it its own player's state:
// the status line 'H', the two skills lines of the login and the health line '@'. Every
// number is taken whole and held to what its field can mean (reported_numbers.h) before it
// is stored; a line cut short stores what came before the cut, as the server's writers
// order their fields.
#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>

#include "common/data/skills_classes.h"
#include "common/field_scanner.h"
#include "world/creatures/player.h"
#include "world/creatures/reported_numbers.h"

namespace {

short to_short(int v) {
  return static_cast<short>(v < INT16_MIN ? INT16_MIN : v > INT16_MAX ? INT16_MAX : v);
}

// A received real as the game can use it: what is no finite number counts as 0.
float finite_or_zero(float v) { return std::isfinite(v) ? v : 0.0f; }

// The number of skill values a skills line may set: the skills known, within the lists.
int skill_slots() { return std::min(sc.max_skills(), MAX_SKILLS); }

}  // namespace

int Player::read_stats_line(const std::string& line, bool keep_position, int* out_x, int* out_y) {
  if (line.empty() || line[0] != 'H') return 1;
  FieldScanner in(std::string_view(line).substr(1));
  int v = 0;
  float f = 0;
  int new_x = 0, new_y = 0, new_pvp = 0;
  // Each field is stored as soon as it converts, so a line cut short keeps what came first.
  auto dec = [&](auto store) {
    if (in.dec(v).failed()) return false;
    store(v);
    return true;
  };
  auto real = [&](auto store) {
    if (in.flt(f).failed()) return false;
    store(finite_or_zero(f));
    return true;
  };
  const bool complete =
      dec([&](int n) { new_x = to_short(n); }) && dec([&](int n) { new_y = to_short(n); }) &&
      dec([&](int n) { map_level = to_short(n); }) && dec([&](int n) { age = n; }) &&
      dec([&](int n) { new_pvp = to_short(n); }) && !in.hex(v).failed() && (code = v, true) &&
      dec([&](int n) { hp = reported_hit_points(n); }) && dec([&](int n) { mana = to_short(n); }) &&
      dec([&](int n) { rage = to_short(n); }) && dec([&](int n) { energy = to_short(n); }) &&
      dec([&](int n) { reported_hp_max = reported_hit_points(n); }) &&
      dec([&](int n) { reported_mana_max = to_short(n); }) &&
      real([&](float r) { reported_ac = r; }) && dec([&](int n) { reported_thaco = n; }) &&
      dec([&](int n) { reported_magic_resistance = n; }) && real([&](float r) { str = r; }) &&
      real([&](float r) { dex = r; }) && real([&](float r) { intel = r; }) &&
      dec([&](int n) { hunger = to_short(n); }) && dec([&](int n) { xp = n; }) &&
      dec([&](int n) { lvl = to_short(n); }) && dec([&](int n) { remort_level = to_short(n); }) &&
      dec([&](int n) { mount_id = n; }) && dec([&](int n) { direction = to_short(n); });
  if (!complete) return 1;
  pvp = new_pvp != 0;
  if (!keep_position) {
    x = static_cast<short>(new_x);
    y = static_cast<short>(new_y);
  }
  if (out_x && out_y) {
    *out_x = new_x;
    *out_y = new_y;
  }
  return 0;
}

void Player::read_skills_string(const std::string& line, bool bonus_list) {
  float* list = bonus_list ? skill_bonus : skills;
  const int slots = skill_slots();
  size_t start = 0;
  for (int i = 0; i < slots; ++i) {
    if (start > line.size()) {
      list[i] = 0;
      continue;
    }
    const size_t colon = line.find(':', start);
    const size_t end = colon == std::string::npos ? line.size() : colon;
    // The piece's leading number, as "%f" reads it; the piece may be of any length.
    const std::string piece = line.substr(start, std::min<size_t>(end - start, 64));
    list[i] = finite_or_zero(std::strtof(piece.c_str(), nullptr));
    start = colon == std::string::npos ? line.size() + 1 : colon + 1;
  }
}

void Player::read_health_line(const std::string& line) {
  // A cut line still leaves no stale buffs or statuses behind.
  my_buffs.clear();
  for (short& h : health) h = 0;

  std::istringstream in(line);
  char at = 0;
  if (!(in >> at) || at != '@') return;
  int v = 0;
  int* const bonuses[] = {&ac_bonus, &dmg_bonus, &thaco_bonus, &str_bonus, &dex_bonus, &intel_bonus,
                          &sight_bonus, &health_bonus, &mana_bonus};
  if (!(in >> v)) return;
  light = to_short(v);
  for (int* b : bonuses) {
    if (!(in >> v)) return;
    *b = reported_bonus(v);
  }
  if (!(in >> v)) return;
  large = v != 0;
  if (!(in >> v)) return;
  load_bonus = reported_bonus(v);
  if (!(in >> mount_colour)) return;
  for (bool& perk : perks) {
    char c = 0;
    if (!(in >> c)) return;
    perk = c == 'y';
  }
  std::string word;
  while (in >> word && word != "B") {
    int buff = 0, left = 0;
    char eq = 0;
    std::istringstream entry(word);
    char b = 0;
    if (!(entry >> b >> buff >> eq >> left) || b != 'b' || eq != '=') return;
    my_buffs[buff] = left;
  }
  if (word != "B") return;
  for (int i = 0; i < 9; ++i)
    if (!(in >> cooloffs[i])) return;
  int hn = 0;
  while (in >> hn && is_health_number(hn)) {
    if (!(in >> v)) return;
    health[hn] = to_short(v);
  }
}
