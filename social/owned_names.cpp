#include "social/owned_names.h"

#include <vector>

#include "common/strings.h"
#include "platform/directory.h"
#include "rules/pet_file.h"
#include "social/clans.h"
#include "social/merchant_files.h"
#include "world/creatures/monster.h"
#include "world/creatures/monsters.h"

namespace {

bool same_name(const std::string& a, const std::string& b) { return !a.empty() && to_lower(a) == to_lower(b); }

// A merchant, chest or donation box in the world. (Other creatures name an owner only for
// as long as a summoning or a kill's loot lasts.)
bool owns_a_merchant(const std::string& name) {
  for (const Monster* m : monsters.get_list())
    if (m && m->typ == MON_MERCHANT && same_name(m->owner_name, name)) return true;
  return false;
}

// "pets/<name>.txt" and the stabled "pets/<name>.<n>.txt", whatever the capitals.
bool keeps_a_pet(const std::string& name) {
  const std::string path = pet_file_path(name);
  const size_t slash = path.rfind('/');
  if (path.empty() || slash == std::string::npos) return false;
  for (const std::string& file : platform::list_directory(path.substr(0, slash)))
    if (same_name(file.substr(0, file.find('.')), name)) return true;
  return false;
}

}  // namespace

bool name_owns_something(const std::string& name) {
  if (name.empty()) return false;
  if (owns_a_merchant(name) || clans.find_clan_of(name) >= 0 || keeps_a_pet(name)) return true;
  for (const std::string& owner : kept_player_merchant_owners())
    if (same_name(owner, name)) return true;
  return false;
}
