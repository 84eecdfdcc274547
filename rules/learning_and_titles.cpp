// What a player knows and how he is called: learning a spell, and the title shown with
// his name.
#include <string>
#include <vector>

#include "common/config.h"
#include "common/data/skills_classes.h"
#include "common/data/spells.h"
#include "common/net/socket.h"
#include "common/strings.h"
#include "rules/experience.h"
#include "services/players_online.h"
#include "services/script_hooks.h"
#include "world/creatures/lookups.h"
#include "world/creatures/player.h"

namespace {

// A whole decimal number of digits only (no sign, no blank); false for anything else.
bool whole_number(const std::string& text, int& out) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  out = str_to_int(text);
  return true;
}

}  // namespace

bool plyr_learn_spell(int slot, int spell, bool verbose) {
  Player* p = get_player_ptr(slot, true);
  if (!p) return false;
  if (!spells.class_can_use(spell, p->cls)) {
    if (verbose) net.sckSend(slot, "M Incorrect %s!", common_config.get("class_label").c_str());
    return false;
  }
  if (const std::string needed = spells.get_req(spell); !needed.empty() && !p->has_spell(needed)) {
    if (verbose) net.sckSend(slot, "M Requires knowledge of '%s'!", spells.get_full_spell_name(needed, false).c_str());
    return false;
  }
  if (p->learn_spell(spell) != 0) {
    if (verbose) net.sckSend(slot, "M You already know that spell!");
    return false;
  }
  net.sckSend(slot, "M You learned the spell \"%s\".", spells.get_full_spell_name(spell, false).c_str());
  net.sckSend(slot, "s %d", spell);
  return true;
}

// The title is either made by the scripts or chosen from the "::" parts of the player's
// title text: the first part says which ("S<skill>" the skill's title, a number the part
// of that number).
std::string get_player_title(int slot) {
  Player* p = get_player_ptr(slot, true);
  if (!p) return "";
  if (p->title.empty()) return script_make_title(slot);
  std::vector<std::string> parts;
  split(p->title, "::", parts);
  const std::string& first = parts[0];
  if (first.empty() || first == "0") return script_make_title(slot);
  if (parts.size() == 1) return p->title;
  int n = 0;
  if (first[0] == 'S' && whole_number(first.substr(1), n) && n < sc.max_skills())
    return script_get_skill_title(n, p->get_raw_skill(n), p->gender);
  if (whole_number(first, n) && n > 0 && static_cast<size_t>(n) < parts.size()) return parts[static_cast<size_t>(n)];
  return "";
}

void send_title(int id) {
  if (!in_game_player(id)) return;
  net.sckSend(id, "n " + get_player_title(id));
}
