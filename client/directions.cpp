/*
 * Turns keys into steps in two stages: a scancode becomes a numeric-pad direction, and that
 * becomes a direction code and a neighbouring cell. One table of keys serves both the keys held
 * now and a single key press, so the two agree on what walks. Confusion is applied between the
 * stages, and nothing here moves the player.
 */
#include "client/directions.h"

#include "client/keymap.h"
#include "client/local_player.h"
#include "client/ui.h"
#include "common/utils.h"

namespace {

// A direction's keys: the keypad key, the arrow (0 for the diagonals) and the action.
struct PadKeys {
  int pad;
  int keypad, arrow, action;
};

// In the order the held keys are tried.
const PadKeys HELD_ORDER[] = {
    {7, scan::PAD_7, 0, KA_NORTHWEST},       {9, scan::PAD_9, 0, KA_NORTHEAST},
    {3, scan::PAD_3, 0, KA_SOUTHEAST},       {1, scan::PAD_1, 0, KA_SOUTHWEST},
    {8, scan::PAD_8, scan::UP, KA_NORTH},    {2, scan::PAD_2, scan::DOWN, KA_SOUTH},
    {6, scan::PAD_6, scan::RIGHT, KA_EAST},  {4, scan::PAD_4, scan::LEFT, KA_WEST},
};

// Direction codes by numeric-pad direction 0..9.
constexpr int DIRECTION_OF_PAD[10] = {DIR_NONE,      DIR_SOUTHWEST, DIR_SOUTH, DIR_SOUTHEAST, DIR_WEST,
                                      DIR_NONE,      DIR_EAST,      DIR_NORTHWEST, DIR_NORTH, DIR_NORTHEAST};

// Scancode 0 stands for no key, as in the arrow column of the diagonals, and is never held.
bool held(int scancode) { return scancode > 0 && keyboard().key_down(scancode); }

}  // namespace

int held_pad_direction(bool keymap_too, int passed_over, int* held_scancode) {
  // The first key found wins, so keypad 9 held together with the up arrow gives north-east.
  for (const PadKeys& k : HELD_ORDER) {
    const int keys[] = {k.keypad, k.arrow, keymap_too ? keymap.get_key(k.action) : 0};
    for (int scancode : keys) {
      if (scancode == passed_over || !held(scancode)) continue;
      if (held_scancode) *held_scancode = scancode;
      return k.pad;
    }
  }
  return PAD_NONE;
}

int pad_direction_of_key(int scancode) {
  // Without this test, scancode 0 would match the empty arrow entry of the first row and read as
  // north-west.
  if (scancode <= 0) return PAD_NONE;
  for (const PadKeys& k : HELD_ORDER)
    if (scancode == k.keypad || scancode == k.arrow || keymap.is_bound(k.action, scancode)) return k.pad;
  return PAD_NONE;
}

int pad_to_direction(int pad) { return pad >= 0 && pad <= 9 ? DIRECTION_OF_PAD[pad] : DIR_NONE; }

bool direction_scrambled() {
  return me.get_health(HN_CONFUSED) != 0 || (me.get_health(HN_DRUNK) != 0 && !me.perks[PERK_DRUNKEN_IMMUNITY]);
}

int key_to_target_cell(int key, int default_pad, int& x, int& y) {
  int pad = key == -1 ? default_pad : pad_direction_of_key(key_scancode(key));
  // No key stays no step even when scrambled. A real key may draw 5, and the player then stays
  // put.
  if (pad != PAD_NONE && direction_scrambled()) pad = 1 + int_rand(9);
  const int dir = pad_to_direction(pad);
  x = me.x;
  y = me.y;
  step_in_direction(dir, x, y);
  if (cmap.type == CONTINENT) cmap.wrap_x(x);
  return dir;
}

int step_key_code(int dx, int dy) {
  if (dx < -1 || dx > 1 || dy < -1 || dy > 1) return 0;
  static const int keys[3][3] = {
      {make_key(scan::PAD_7, '7'), make_key(scan::PAD_8, '8'), make_key(scan::PAD_9, '9')},
      {make_key(scan::PAD_4, '4'), make_key(scan::SPACE, ' '), make_key(scan::PAD_6, '6')},
      {make_key(scan::PAD_1, '1'), make_key(scan::PAD_2, '2'), make_key(scan::PAD_3, '3')},
  };
  // Rows run from north to south: a step of (1, -1) reads row 0, column 2, which is keypad 9.
  return keys[dy + 1][dx + 1];
}

const char* direction_name(int dir) {
  static const char* const names[] = {"None",  "North",     "Northeast", "East", "Southeast",
                                      "South", "Southwest", "West",      "Northwest"};
  return dir >= 0 && dir <= 8 ? names[dir] : "";
}
