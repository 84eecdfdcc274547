#pragma once
// What the rules and the player actions ask of the quests (social/quest_features.cpp
// installs them): one loaded quest's facts, the quest a kill or a use counts towards, and
// finishing a quest. A program without the quests finds none and finishes nothing.
#include <optional>
#include <string>

#include "common/items/item.h"

// What a quest asks of the player (the quest files' goal numbers).
enum class QuestGoalType {
  ReturnItem = 0,
  ObtainItem,
  Goto,  // reach a goal square
  NoGoal,
  Kill,
  KillOnly,
  Slaughter,
  SlaughterAny,
  Harvest,
  Use,
  Scripted,
  Other,
  Delivery
};

// What the rules read of a loaded quest.
struct QuestFacts {
  int id = 0;
  QuestGoalType goal = QuestGoalType::ReturnItem;
  std::string giver;        // the character who gives it and its reward
  std::string target_name;  // the name its kill targets get
  int target_code = 0;      // the creature a slaughter counts; 0 any
  Item goal_item;           // what a harvest gathers or a use quest uses
  int goal_quantity = 0;
  int harvest_chance = 0;   // one harvest in this many kills
  Item carry_item;          // given when a kill goal is met, or what a used item becomes; code 0 none
  std::string start_text;   // the word that starts it; "" when nobody needs to be asked
  Item required_item;       // what a goal square asks the player to hold; code 0 nothing
  bool repeatable = false;  // may be done again by one who has done it
  bool return_to_giver = false;  // a use quest sends the player back to its giver
  std::string completion_text;   // told when it completes
};

struct QuestServices {
  // The loaded quest of that id.
  std::optional<QuestFacts> (*find)(int quest_id) = [](int) -> std::optional<QuestFacts> { return std::nullopt; };
  // The slaughter or harvest quest that counts kills of the creature code (or of the
  // creature's own quest).
  std::optional<QuestFacts> (*find_slaughter)(int code, int quest_id) = [](int, int) -> std::optional<QuestFacts> {
    return std::nullopt;
  };
  // The quest whose goal is using the item on the square.
  std::optional<QuestFacts> (*find_use)(int x, int y, int level, const Item& item) =
      [](int, int, int, const Item&) -> std::optional<QuestFacts> { return std::nullopt; };
  // The id of the quest whose target was spawned as this creature; -1 when none.
  int (*quest_of_target)(int creature_id) = [](int) { return -1; };
  // The player has done the quest: the reward and its completion token.
  void (*complete)(int quest_id, int slot) = [](int, int) {};
};

inline constinit QuestServices quest_services;
