#pragma once
// The main menu's six pages as the lines Display::main_menu draws: a title and the lines
// under it. The keys of the pages (menu_keys.cpp) follow the same letters.
#include <string>
#include <vector>

enum MenuPageNumber {
  MENU_PAGE_MAIN = 0,
  MENU_PAGE_OPTIONS = 1,
  MENU_PAGE_KEYS = 2,
  MENU_PAGE_VOLUME = 3,
  MENU_PAGE_RESOLUTION = 4,
  MENU_PAGE_COLOURS = 5,
};

// The options page's letter of each of the 32 options, in option order.
inline constexpr const char OPTION_LETTERS[] = "abcpqderfgshtuvwixyjklzmnoAPBQRS";

// What the pages show besides the options, the key map and client.cfg's volumes.
struct MenuFacts {
  int box_r = 0, box_g = 0, box_b = 0;  // the panels' box colour
  int screen_w = 0, screen_h = 0;       // the current screen size
  int tile = 0;                         // the displayed tile size
  std::vector<int> resolution_rows;     // indexes into the resolution table, as offered
};

struct MenuText {
  std::string title;
  std::vector<std::string> lines;
};

// The page's text; an unknown page has no title and no lines.
MenuText menu_page_text(int page, const MenuFacts& facts);

// A level of 0..255 as the volume and colour pages show it: "%03d [%s]", the percentage
// and one '#' per ten percent, '-' up to ten characters.
std::string menu_level(int level);

// client.cfg's volume or music_volume as kept (muting aside): 255 outside 0..255.
int stored_volume(const char* key);

// The keys page's letter of key action n: '1'..'8' for the directions, 'a'..'w' after.
char key_action_letter(int n);
// The key action of a letter of the keys page, -1 for any other character.
int key_action_of_letter(int character);
// The common configuration disables key action n on the keys page.
bool key_action_disabled(int n);
