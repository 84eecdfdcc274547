#pragma once
// Instance visits (server only): a player who made or entered an instance of a
// template level may not make or enter another instance of it until his visit
// record runs out; he may still go back into the instance he has.
#include <string>
#include <vector>

struct instance_visit {
  int parent_level = 0;
  std::string player_name;
  int instance_level = 0;
  int minutes_left = 0;
};

// What the visits ask of the scripts, above this library: the server's script host
// installs its script call here at start-up (services/hooks_creatures.cpp). Until then (and
// in programs without scripts) the answer is the one a failed script call gives.
struct InstanceHooks {
  // How many minutes a visit to an instance of a parent level is remembered.
  int (*visitor_minutes)(int parent_level) = [](int) { return 1; };
};

inline constinit InstanceHooks instance_hooks;

class Instances {
 public:
  std::vector<instance_visit> visits;  // in the order they were added

  Instances() = default;
  virtual ~Instances() = default;

  // The instance level recorded for this player (exact name) and parent; 0 for none.
  int find_visit(const std::string& player_name, int parent_level) const;
  // Records a visit, or refreshes the minutes of an existing one (keeping its instance).
  void add_visit(const std::string& player_name, int parent_level, int instance_level);
  // Once a minute: counts every record down and drops the expired ones.
  void tick_minute();
};

extern Instances instances;
