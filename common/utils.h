#pragma once
// Random numbers and dice, grid geometry and the compass directions, the game-clock
// helpers, a few names, the server's data-folder paths and the game's growth curves.
// The curves are game rules: combat, advancement and item rules rely on their values.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Random numbers: all drawn from the game's 15-bit generator (platform::rand15), so no
// result ever exceeds 32767.
int raw_rand();                  // 0..32767
int int_rand(int n);             // 0..n-1 (as rand15() % n) when n > 1, else 0
int xdy(int count, int sides);   // sum of count rolls of 1..sides; 0 when sides 0 or count < 1
// The most dice one xdy call rolls; a larger count is rolled as this many (and logged).
inline constexpr int MAX_DICE = 100000;

// Direction codes. x grows to the east, y to the south.
enum {
  DIR_NONE = 0,
  DIR_NORTH = 1,
  DIR_NORTHEAST = 2,
  DIR_EAST = 3,
  DIR_SOUTHEAST = 4,
  DIR_SOUTH = 5,
  DIR_SOUTHWEST = 6,
  DIR_WEST = 7,
  DIR_NORTHWEST = 8
};

struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point& other) const { return x == other.x && y == other.y; }
};

int int_sign(int v);
float float_abs(float f);
float distance(int x1, int y1, int x2, int y2);            // Euclidean
int chebyshev_distance(int x1, int y1, int x2, int y2);    // king's moves
int get_direction(int x1, int y1, int x2, int y2);         // from point 1 towards point 2
// Moves (x, y) one square in `dir` (read as a 16-bit number); other codes leave them.
void step_in_direction(int dir, int& x, int& y);
bool vector_contains(const std::vector<int>& list, int v);
float nibble_to_percent(int v);  // 0..15 onto 0..100

// The game clock: minutes of the game day, 0..1439 (kept by the server's timers; the
// client holds the value the server last sent).
extern int world_time;
// Real minutes since the server started, raised by its timers once a minute: the clock of
// every time stamp and deadline kept on levels and creatures.
extern int game_time;
// The server clock's whole seconds since start-up and the day of the moon's eight-day
// cycle (server/game_clock.h keeps them; the scripts read them too).
extern int64_t curr_s;
extern int moon_phase;
int get_hour();
int get_min();
bool shops_open();   // 06:00 to 23:59
bool is_midnight();  // the first five game minutes of the day
std::string today_string();  // real local date "%Y-%m-%d"

bool is_vowel(char c);
const char* mana_type_name(char c);          // 'e' energy, 'm' mana, 'r' rage, else ""
std::string sanitise_name(std::string_view text);  // ASCII letters and digits, or "Unnamed"

// Appended to the names of the server's data folders (from the server configuration's
// server_dir_suffix at start-up), so one configuration can use its own set of folders.
extern std::string server_dir_suffix;
std::string get_server_dir_path(std::string_view dir, std::string_view file);

// Level and progress into it (percent) for an experience total.
void xp_to_level(int xp, int16_t& level_out, float& percent_out);
float skill_gain_amount(float s, bool new_formula);
float stat_gain_amount(float x);
