/*
 * Keeps a flat list of visit records, with at most one per player and parent level as long as they
 * are added through add_visit, and ages them each minute.
 */
#include "common/data/instances.h"

#include <utility>

#include "common/log.h"

Instances instances;

int Instances::find_visit(const std::string& player_name, int parent_level) const {
  for (const instance_visit& v : visits)
    if (v.parent_level == parent_level && v.player_name == player_name) return v.instance_level;
  return 0;
}

void Instances::add_visit(const std::string& player_name, int parent_level, int instance_level) {
  TraceScope trace("Instances::add_visit");
  int minutes = instance_hooks.visitor_minutes(parent_level);
  for (instance_visit& v : visits) {
    if (v.parent_level == parent_level && v.player_name == player_name) {
      v.minutes_left = minutes;
      return;
    }
  }
  visits.push_back({parent_level, player_name, instance_level, minutes});
}

// A record at 2 goes to 1, then 0, and is dropped on the third call.
void Instances::tick_minute() {
  // A record already below one minute goes; the others count down and keep their order.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < visits.size(); ++i) {
    if (visits[i].minutes_left < 1) continue;
    --visits[i].minutes_left;
    // The test avoids moving a string onto itself, which could lose its contents.
    if (kept != i) visits[kept] = std::move(visits[i]);
    ++kept;
  }
  visits.resize(kept);
}
