// The kegs as the rules, the player actions and the timers reach them.
#include "social/brewing.h"
#include "services/world_features.h"

namespace {

void load_kegs() { brewing.load(); }
void age_kegs() { brewing.age_kegs(); }
int save_kegs() { return brewing.save(); }

bool find_keg(int x, int y, int level, KegState& out) {
  Brewing::Position pos = brewing.find_keg(x, y, level);
  if (brewing.is_end(pos)) return false;
  out.drink = pos->get_drink_name();
  out.ready = pos->is_ready();
  out.beers_left = pos->servings;
  out.days_left = pos->days_until_ready();
  return true;
}

bool add_keg(const std::string& owner, int drink, int x, int y, int level) {
  return brewing.add_keg(owner, drink, x, y, level);
}

bool serve_from_keg(int x, int y, int level, Item& drink) {
  Brewing::Position pos = brewing.find_keg(x, y, level);
  return !brewing.is_end(pos) && !pos->serve(drink);
}

}  // namespace

void install_kegs() {
  world_features.load_kegs = load_kegs;
  world_features.age_kegs = age_kegs;
  world_features.save_kegs = save_kegs;
  world_features.find_keg = find_keg;
  world_features.add_keg = add_keg;
  world_features.serve_from_keg = serve_from_keg;
}
