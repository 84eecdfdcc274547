/*
 * Gathers small helpers for dice, grid, clock, names and growth curves. Most are pure functions of
 * their arguments. The exceptions are the dice, which draw on the platform's generator, and the
 * helpers that read the globals defined here: the clock tests use world_time, and the folder paths
 * use server_dir_suffix. The experience curve is a table built at compile time, continued by a
 * formula above its last level.
 */
#include "common/utils.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "common/log.h"
#include "platform/calendar.h"
#include "platform/random.h"

int world_time = 0;
int game_time = 0;
int64_t curr_s = 0;
int moon_phase = 7;
std::string server_dir_suffix;

int raw_rand() { return platform::rand15(); }

int int_rand(int n) { return n > 1 ? platform::rand15() % n : 0; }

// The sum is kept in 64 bits because 100000 rolls of up to 32768 can reach 3276800000, more than
// an int holds; the result is clamped on return.
int xdy(int count, int sides) {
  if (sides == 0 || count < 1) return 0;
  // Counts come from data files and scripts; "2000000000d6" would hold the server's loop
  // for seconds. No rule of the game rolls anywhere near this many dice.
  if (count > MAX_DICE) {
    writelog("xdy: %d dice is too many, rolling %d", count, MAX_DICE);
    count = MAX_DICE;
  }
  int64_t sum = 0;
  for (int i = 0; i < count; ++i) sum += platform::rand15() % sides + 1;
  return static_cast<int>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

int int_sign(int v) { return (v > 0) - (v < 0); }

float float_abs(float f) { return std::fabs(f); }

float distance(int x1, int y1, int x2, int y2) {
  // Widening to double before subtracting keeps far-apart coordinates from overflowing int.
  double dx = double(x1) - x2, dy = double(y1) - y2;
  return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

int chebyshev_distance(int x1, int y1, int x2, int y2) {
  return std::max(std::abs(x1 - x2), std::abs(y1 - y2));
}

// Any offset on both axes counts as a diagonal, however uneven: from (0,0) towards (10,1) is
// southeast. Equal points give DIR_NONE.
int get_direction(int x1, int y1, int x2, int y2) {
  if (x1 == x2) return y2 < y1 ? DIR_NORTH : y2 > y1 ? DIR_SOUTH : DIR_NONE;
  if (y1 == y2) return x2 > x1 ? DIR_EAST : DIR_WEST;
  if (x2 > x1) return y2 > y1 ? DIR_SOUTHEAST : DIR_NORTHEAST;
  return y2 > y1 ? DIR_SOUTHWEST : DIR_NORTHWEST;
}

void step_in_direction(int dir, int& x, int& y) {
  switch (static_cast<int16_t>(dir)) {
    case DIR_NORTH: --y; break;
    case DIR_NORTHEAST: ++x; --y; break;
    case DIR_EAST: ++x; break;
    case DIR_SOUTHEAST: ++x; ++y; break;
    case DIR_SOUTH: ++y; break;
    case DIR_SOUTHWEST: --x; ++y; break;
    case DIR_WEST: --x; break;
    case DIR_NORTHWEST: --x; --y; break;
    default: break;
  }
}

bool vector_contains(const std::vector<int>& list, int v) {
  return std::find(list.begin(), list.end(), v) != list.end();
}

float nibble_to_percent(int v) { return static_cast<float>(v) * 100.0f / 15.0f; }

int get_hour() { return world_time / 60; }
int get_min() { return world_time % 60; }
bool shops_open() { return get_hour() >= 6 && get_hour() <= 23; }
bool is_midnight() { return world_time >= 0 && world_time <= 4; }

std::string today_string() { return platform::local_time_text("%Y-%m-%d"); }

bool is_vowel(char c) {
  switch (c) {
    case 'A': case 'E': case 'I': case 'O': case 'U':
    case 'a': case 'e': case 'i': case 'o': case 'u':
      return true;
    default:
      return false;
  }
}

const char* mana_type_name(char c) {
  switch (c) {
    case 'e': return "energy";
    case 'm': return "mana";
    case 'r': return "rage";
    default: return "";
  }
}

std::string sanitise_name(std::string_view text) {
  std::string out;
  for (char c : text)
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) out += c;
  return out.empty() ? "Unnamed" : out;
}

std::string get_server_dir_path(std::string_view dir, std::string_view file) {
  std::string out;
  out.reserve(dir.size() + server_dir_suffix.size() + 1 + file.size());
  // The suffix belongs to the folder, not the file: "maps" with suffix "_b" and file "a.txt" gives
  // "maps_b/a.txt".
  out.append(dir).append(server_dir_suffix).append("/").append(file);
  return out;
}

namespace {

// Thresholds T(1)..T(26) of the experience curve. Up to level 25 each step is 1.2 times
// the previous one, measured on the integer thresholds; level 26 is fixed.
constexpr int kCurveLevels = 26;
constexpr std::array<float, kCurveLevels + 1> make_curve() {
  std::array<float, kCurveLevels + 1> t{};
  t[1] = 0.0f;
  t[2] = 200.0f;
  for (int n = 2; n <= 24; ++n) {
    // Steps are measured on truncated values, though the stored ones keep their fraction: T(3) =
    // 440, T(4) = 728 and T(5) = 1073.6, from which the next step uses 1073.
    int cur = static_cast<int>(t[n]), prev = static_cast<int>(t[n - 1]);
    t[n + 1] = static_cast<float>(cur + 1.2 * (cur - prev));
  }
  t[26] = 93000.0f;
  return t;
}
constexpr std::array<float, kCurveLevels + 1> kCurve = make_curve();

// Beyond level 26 each step grows by 4000: T(n+1) = Ti(n) + 4000 n - 85000.
float next_threshold(int n, float t_n) {
  if (n < kCurveLevels) return kCurve[n + 1];
  // T(27) = 93000 + 104000 - 85000 = 112000, a step of 19000; T(28) = 135000, a step of 23000.
  return static_cast<float>(static_cast<int64_t>(t_n) + 4000LL * n - 85000);
}

}  // namespace

// Climbs the thresholds until the next one lies above xp; a total equal to a threshold already has
// that level. 320 lies between 200 and 440, so it gives level 2 and 120 * 100 / 240 = 50 percent.
void xp_to_level(int xp, int16_t& level_out, float& percent_out) {
  if (static_cast<float>(xp) < kCurve[2]) {
    level_out = 1;
    percent_out = static_cast<float>(static_cast<int64_t>(xp) * 100) / 200.0f;
    return;
  }
  int level = 2;
  float t = kCurve[2];
  float next = next_threshold(level, t);
  // Experience totals past the 32-bit range of the thresholds (beyond level ~1000) are
  // not supported; the loop stops there all the same.
  while (next <= static_cast<float>(xp) && level < 20000) {
    ++level;
    t = next;
    next = next_threshold(level, t);
  }
  int base = static_cast<int>(t);
  level_out = static_cast<int16_t>(level);
  percent_out = static_cast<float>((static_cast<int64_t>(xp) - base) * 100) / (next - static_cast<float>(base));
}

float skill_gain_amount(float s, bool new_formula) {
  if (s < 1.0f) s = 1.0f;
  if (new_formula) return static_cast<float>((0.1 - std::log10(0.96 * s) / 20.0) * 12.0);
  // Up to 10 the old formula gives its full 0.02. At 20, d is 10 and the gain is (0.1 - 0.05) / 5
  // = 0.01. Just above 10 the logarithm is negative, and the clamp holds g at 0.1.
  float d = s > 10.0f ? s - 10.0f : 1.0f;
  float ld = static_cast<float>(std::log10(d));
  float g = static_cast<float>(0.1 - ld / 20.0);
  g = std::clamp(g, 0.001f, 0.1f);
  return g / 5.0f;
}

float stat_gain_amount(float x) {
  // The upper bound keeps b positive; past 2400 the fourth power would make the gain rise again.
  // At 1200, b is 0.5 and the gain 0.0125.
  x = std::clamp(x, 1.0f, 2000.0f);
  float b = (2400.0f - x) / 2400.0f;
  return b * b * b * b * 0.2f;
}
