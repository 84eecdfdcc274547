// Choosing what to craft and its material (MAKE, MAKE_CHOOSE_MAT) and giving out the
// points of a level-up (LEVEL_UP).
#include <cctype>
#include <string>

#include "client/client.h"
#include "client/dispatch_state.h"
#include "client/input_state.h"
#include "client/interface_state.h"
#include "client/object_lists.h"
#include "client/requests.h"
#include "client/ui.h"
#include "common/data/skills_classes.h"
#include "common/net/socket.h"
#include "display/list_choice.h"
#include "display/mode_handlers.h"
#include "display/mode_keys.h"
#include "platform/clock.h"

namespace {

// A recipe's time to make when the crafting list gave none.
constexpr int DEFAULT_MAKE_MS = 2500;

// The crafting time the list's entry of a recipe carries (its fourth number).
int make_time_of(const Item& recipe) {
  for (const item_list_node* n = selection_list.head; n; n = n->next)
    if (n->item == recipe) return n->y;
  return DEFAULT_MAKE_MS;
}

void choose_recipe() {
  const Item recipe = choose_list_item(SELECT_MAKE);
  if (nothing_chosen(recipe)) return;
  gc_interface_mode = NORMAL;
  if (list_left(recipe)) {
    display().msg("Cancelled!");
  } else {
    ReadinessGates& g = client.gates;
    g.craft_delay = make_time_of(recipe);
    request_make(recipe);
    g.craft_ready = false;
    g.last_craft_time = platform::now_ms();
  }
  close_list();
}

void choose_material() {
  const Item material = choose_list_item(SELECT_NORMAL);
  if (nothing_chosen(material)) return;
  gc_interface_mode = NORMAL;
  if (list_left(material))
    display().msg("Cancelled!");
  else
    net.sckSend("ci %s %d %s", material.str().c_str(), dispatch.craft_count, dispatch.craft_tool.str().c_str());
  close_list();
}

std::string capitalised(std::string word) {
  if (!word.empty()) word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
  return word;
}

// Stat 3's key is tested first, then stat 1's and stat 2's.
bool bump_stat() {
  InputState& in = input_state;
  for (int stat : {3, 1, 2}) {
    const char key = sc.get_stat_key(stat);
    // A stat without a key must not match the keys that carry no character.
    if (key == 0 || in.key_character != static_cast<unsigned char>(key)) continue;
    ++in.level_up_bumps[stat - 1];
    --in.level_up_points;
    display().msg("%s++", capitalised(sc.get_stat_name(stat)).c_str());
    return true;
  }
  return false;
}

void level_up_key() {
  InputState& in = input_state;
  DisplayOps& disp = display();
  const bool bumped = bump_stat();
  if (!bumped && key_is_esc()) {
    disp.msg("Level up canceled.");
    in.level_up_notice = false;
    gc_interface_mode = NORMAL;
    in.level_up_points = in.level_up_saved_points;
  }
  disp.playerstats(false);
  if (bumped && in.level_up_points <= 0) {
    gc_interface_mode = NORMAL;
    net.sckSend("H %d %d %d %d", in.level_up_bumps[0], in.level_up_bumps[1], in.level_up_bumps[2], 0);
    disp.msg("Level up complete.");
  }
}

}  // namespace

void make_level_up_mode_key(int mode) {
  switch (mode) {
    case MAKE: choose_recipe(); break;
    case MAKE_CHOOSE_MAT: choose_material(); break;
    case LEVEL_UP: level_up_key(); break;
    default: break;
  }
}
