// The kegs as the player actions reach them.
#include "services/keg_services.h"
#include "social/brewing.h"

namespace {

std::optional<KegState> find_keg(int x, int y, int level) {
  Brewing::Position pos = brewing.find_keg(x, y, level);
  // The end position stands for no keg there and must not be dereferenced.
  if (brewing.is_end(pos)) return std::nullopt;
  KegState keg;
  keg.drink = pos->get_drink_name();
  keg.ready = pos->is_ready();
  keg.beers_left = pos->servings;
  keg.days_left = pos->days_until_ready();
  return keg;
}

bool serve_from_keg(int x, int y, int level, Item& drink) {
  Brewing::Position pos = brewing.find_keg(x, y, level);
  // The keg's own serve answers false or zero on success, hence the inversion; with no keg, drink
  // stays untouched.
  return !brewing.is_end(pos) && !pos->serve(drink);
}

}  // namespace

// All three hooks work on the same brewing object, so find and serve look among the kegs add puts
// there.
void install_kegs() {
  keg_services.find = find_keg;
  keg_services.add = [](const std::string& owner, int drink, int x, int y, int level) {
    return brewing.add_keg(owner, drink, x, y, level);
  };
  keg_services.serve = serve_from_keg;
}
