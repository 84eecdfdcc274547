#pragma once
// One call of attack_cleanup: its working state and its steps, in the order run() takes
// them. The steps live in three files: attack_cleanup.cpp (the order, the damage and the
// closing synchronisation), cleanup_reports.cpp (what the players are told) and
// cleanup_effects.cpp (what follows from a hit: parries, weapon effects, counters, procs).
//
// Every step that may reach a script (a hook, the death handling, a player's damage, a
// cast, a nested clean-up) is followed by refresh(): from then on the two creatures are
// whatever their ids find, possibly nothing.
#include <string>

#include "rules/combat.h"

class Monster;
class Player;
class Sentient;

class AttackCleanup {
 public:
  AttackCleanup(Sentient* attacker, Sentient* defender, int result, int damage, int type, int flags);
  // 1 when the attacker died during the clean-up; the result as rewritten in *result.
  int run(int* result_out);

 private:
  // attack_cleanup.cpp
  void refresh();
  // Looks the two up again; true (and the attacker counts as dead) when he is gone.
  bool attacker_gone();
  int finish(int* result_out);
  void end_defender_meditation();
  bool has(int flag) const { return (flags_ & flag) != 0; }
  bool melee() const { return type_ == ATT_NORMAL; }
  void set_cooloffs();
  void note_defending_monster(Monster& m);
  void damage_monster(Monster& m);
  void handle_monster_kill();
  void damage_defending_player(Player& dp);
  void clear_attacker_stealth();
  void synchronise();
  void remove_killed_monster();
  void refresh_views();

  // cleanup_reports.cpp
  bool report_refusal();  // true: the call ends here
  void heimlich();
  void ship_hit();
  std::string shown_name(Sentient* s);
  void send_attack_report(Player& ap);
  void send_defence_report(Player& dp);
  void send_events();
  void send_avoided_blow_line();

  // cleanup_effects.cpp
  void parry(Player& dp);
  void armour(Player& dp);
  void map_damage(Monster& m);
  void flag_criminals();
  void punish_player_kill(Player& killer, Player& victim);
  bool hit_effects();  // false when the attacker is gone
  void catch_diseases(Player& dp);
  void weapon_effects();
  void skill_gains();
  void counter_attacks();
  void weapon_procs();

  Sentient* attacker_;
  Sentient* defender_;
  const int attacker_id_, defender_id_;
  bool attacker_registered_ = false, defender_registered_ = false;
  int result_;
  int damage_;
  int blocked_damage_ = 0;
  const int type_, flags_;
  bool critical_ = false;
  int armour_slot_ = 0;  // 0 hat, 1 body armour, 2 trousers, 3 gloves, 4 boots
  bool riposte_earned_ = false;
  int riposte_damage_ = 0;
  std::string defender_name_, attacker_name_;
  int killed_monster_ = -1;
  bool defender_changed_ = false, attacker_stats_ = false, attacker_health_ = false, attacker_died_ = false,
       visibility_ = false, refresh_fov_ = true;
  // The defender as the blow found it.
  int attacker_level_ = 0;
  int defender_x_ = 0, defender_y_ = 0, defender_hp_ = 0;
  bool defender_undead_ = false, defender_player_ = false, werewolf_ = false;
  char gender_ = 'N';
};
