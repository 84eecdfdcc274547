/*
 * Builds the text of the menu's pages and holds the arithmetic that ties their letters to key
 * actions. menu_page_text picks the page and fills it from fixed text, the options, key map and
 * configuration, and the facts its caller passes in. Nothing is cached, so each call shows the
 * settings as they are at that moment. key_action_letter and key_action_of_letter undo each other
 * and must change together.
 */
#include "display/menu_pages.h"

#include <algorithm>

#include "client/keymap.h"
#include "client/options.h"
#include "common/config.h"
#include "common/strings.h"
#include "display/resolutions.h"

namespace {

enum OptionSection { MISC, SHOWN };

struct OptionLabel {
  OptionSection section;
  const char* label;
};

// Row n describes option n, whose letter and state are looked up by the same index, so the order
// must follow the option numbers. The array size is fixed: a forgotten row would still compile and
// leave a null label at the end.
const OptionLabel OPTION_LABELS[NUM_OPTIONS] = {
    {MISC, "Health bar"},
    {MISC, "Music"},
    {MISC, "Combat messages"},
    {SHOWN, "Old Lighting"},
    {SHOWN, "Fullscreen"},
    {MISC, "Show threat"},
    {MISC, "Mouse movement"},
    {SHOWN, "Earthquake FX"},
    {MISC, "FPS"},
    {MISC, "Block messages"},
    {SHOWN, "Smooth scrolling"},
    {MISC, "Swap GET keys"},
    {SHOWN, "Wall shadows"},
    {SHOWN, "Splat numbers"},
    {SHOWN, "FPS Limiter"},
    {SHOWN, "Smooth scaling (64x64 tiles only)"},
    {MISC, "Larger crosshair (requires restart)"},
    {SHOWN, "Attack animations"},
    {SHOWN, "Show visited areas in grey"},
    {MISC, "Log chat to msglog.txt"},
    {MISC, "Inventory /search by default (except when equipping)"},
    {MISC, "Spell/ability cooloff bar"},
    {SHOWN, "Use 32x32 tiles if available"},
    {MISC, "Background sounds"},
    {MISC, "Spell queueing"},
    {MISC, "Hotbar"},
    {MISC, "Hotbar at top of screen"},
    {MISC, "Right click get/look/etc"},
    {SHOWN, "Remove border (unfinished/experimental)"},
    {MISC, "Disable help messages"},
    {SHOWN, "Large message box font"},
    {SHOWN, "Large statbox"},
};
// sizeof counts the closing zero too, hence the + 1. This checks the number of letters only; with
// a letter used twice, strchr in options_key would reach just the first.
static_assert(sizeof(OPTION_LETTERS) == NUM_OPTIONS + 1);

constexpr int DIRECTION_ACTIONS = 8;

// Options keep their numeric order within a section, so the letters do not run alphabetically: the
// Display section starts with options 3 and 4, lettered 'p' and 'q'.
void add_option_section(std::vector<std::string>& lines, OptionSection section, const char* header) {
  lines.emplace_back(header);
  for (int n = 0; n < NUM_OPTIONS; ++n) {
    if (OPTION_LABELS[n].section != section) continue;
    lines.push_back(sprintf_to_string("%-2c) %s %s", OPTION_LETTERS[n], options.get(n) ? "on " : "off",
                                      OPTION_LABELS[n].label));
  }
}

std::vector<std::string> key_lines() {
  std::vector<std::string> lines;
  const int width = keymap.max_name_length();
  for (int n = 0; n < NUM_KEY_ACTIONS; ++n) {
    // A disabled action leaves a gap instead of shifting the rest, because the letter comes from
    // n: without action 9 the list goes from 'a' to 'c'.
    if (key_action_disabled(n)) continue;
    lines.push_back(sprintf_to_string("%c) %-*s %s", key_action_letter(n), width, key_action_name(n),
                                      keymap.key_name(n, false).c_str()));
  }
  lines.emplace_back("Z) reset to default keymaps");
  return lines;
}

std::vector<std::string> resolution_lines(const MenuFacts& f) {
  std::vector<std::string> lines;
  int i = 0;
  for (int row : f.resolution_rows) {
    // Rows outside the table are skipped before i is raised, so the letters shown stay
    // consecutive.
    if (row < 0 || row >= RESOLUTION_COUNT) continue;
    const Resolution& r = resolution_table[row];
    // Width and height must both match. A size that is not on offer marks no row and appears only
    // in the "Current resolution" line.
    const bool current = r.w == f.screen_w && r.h == f.screen_h;
    lines.push_back(sprintf_to_string("%c) %c%4d x %d", 'a' + i, current ? '>' : ' ', r.w, r.h));
    ++i;
  }
  lines.push_back(sprintf_to_string("Current resolution: %d x %d", f.screen_w, f.screen_h));
  lines.push_back(sprintf_to_string("Tile size: %d", f.tile));
  lines.emplace_back("You can also change your resolution to almost anything by");
  lines.emplace_back("typing #res at the chat prompt (escape from this menu first).");
  lines.emplace_back("You can toggle in and out of fullscreen mode by hitting CTRL-F12.");
  return lines;
}

}  // namespace

std::string menu_level(int level) {
  // Clamping first keeps the bar within ten characters. Both divisions round down: 38 gives 3800 /
  // 255 = 14 and one '#', shown as "014 [#---------]", while 255 gives 100 and a full bar.
  const int percent = std::clamp(level, 0, 255) * 100 / 255;
  std::string bar(static_cast<size_t>(percent / 10), '#');
  bar.resize(10, '-');
  return sprintf_to_string("%03d [%s]", percent, bar.c_str());
}

int stored_volume(const char* key) {
  const int v = client_config.get_int(key);
  return v < 0 || v > 255 ? 255 : v;
}

char key_action_letter(int n) {
  // Actions 0 to 7 take '1' to '8', and letters start again at 'a' from action 8, so action 10 is
  // 'c'.
  return n < DIRECTION_ACTIONS ? static_cast<char>('1' + n) : static_cast<char>('a' + n - DIRECTION_ACTIONS);
}

int key_action_of_letter(int c) {
  if (c >= '1' && c < '1' + DIRECTION_ACTIONS) return c - '1';
  // The upper bound follows NUM_KEY_ACTIONS, so letters past the last action give -1, as do '9'
  // and '0'.
  if (c >= 'a' && c < 'a' + NUM_KEY_ACTIONS - DIRECTION_ACTIONS) return c - 'a' + DIRECTION_ACTIONS;
  return -1;
}

// The setting's number is the action's index, not the character on the page: disable_keymap_0
// hides the action shown as '1'.
bool key_action_disabled(int n) { return common_config.is_true(sprintf_to_string("disable_keymap_%d", n)); }

// Only the resolution and colour pages use f; the volume page reads client.cfg itself through
// stored_volume.
MenuText menu_page_text(int page, const MenuFacts& f) {
  switch (page) {
    case MENU_PAGE_MAIN:
      return {"Main Menu",
              {"h ) Help", "k ) Keys", "o ) Options", "d ) Display", "c ) Colours", "v ) Volume", "q ) Quit"}};
    case MENU_PAGE_OPTIONS: {
      MenuText t{"Game Options", {}};
      add_option_section(t.lines, MISC, "Misc:");
      add_option_section(t.lines, SHOWN, "Display:");
      return t;
    }
    case MENU_PAGE_KEYS:
      return {"Remap Keys", key_lines()};
    case MENU_PAGE_VOLUME:
      return {"Volume",
              {"Use Q/W to set sound volume & A/S to set music.", "Sound: " + menu_level(stored_volume("volume")),
               "Music: " + menu_level(stored_volume("music_volume"))}};
    case MENU_PAGE_RESOLUTION:
      return {"Display Resolution", resolution_lines(f)};
    case MENU_PAGE_COLOURS:
      return {"Colours",
              {"Use Q/W to set red component, A/S to set green, Z/X to set blue.", "Red:   " + menu_level(f.box_r),
               "Green: " + menu_level(f.box_g), "Blue:  " + menu_level(f.box_b)}};
    default:
      return {};
  }
}
