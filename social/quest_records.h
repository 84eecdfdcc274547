#pragma once
// The quest list: every quest read from the quest files, and the basic non-player
// characters of npcs.txt (records of id 0), newest first, so each lookup finds the record
// added last. The state of a quest for one character lives in his tokens (item_queries.h).
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "common/items/item.h"
#include "services/quest_services.h"  // QuestGoalType

enum class QuestRewardType { Item = 0, Unlock, Damage, NextQuest };

// A completion of a quest that may be done again a day later.
struct QuestCompletion {
  std::string player;
  int minute = 0;
};

// The minutes after which a quest of `infinite` 1 may be done again.
constexpr int QUEST_REPEAT_MINUTES = 1440;
// The body of a quest giver the file does not name, of a target and of the default items.
constexpr int QUEST_DEFAULT_NPC_CODE = 0x290;
constexpr int QUEST_DEFAULT_TARGET_CODE = 0x200;
constexpr int QUEST_DEFAULT_GOAL_ITEM = 0x101;
constexpr int QUEST_DEFAULT_REWARD_ITEM = 0x100;

struct Quest {
  std::string file_name;
  std::string title;
  int id = 0;
  int npc_x = 0, npc_y = 0, npc_level = 0;
  int goal_x = 0, goal_y = 0, goal_level = 0;
  int additm_x = -1, additm_y = 0, additm_level = 0;
  int npc_code = QUEST_DEFAULT_NPC_CODE;
  int npc_id = -1;
  int target_code = QUEST_DEFAULT_TARGET_CODE;
  int target_id = -1;
  std::string target_name = "blah";
  QuestGoalType goal = QuestGoalType::ReturnItem;
  Item goal_item = Item(QUEST_DEFAULT_GOAL_ITEM);
  int goal_qty = 1;
  short harvest_chance = 1;
  QuestRewardType reward_type = QuestRewardType::Item;
  Item reward_item = Item(QUEST_DEFAULT_REWARD_ITEM);
  int reward_qty = 1;
  int infinite = 0;
  int xp = 100;
  Item required;  // the file's "requires" (a keyword of the language)
  Item carry_item;
  bool has_additm = false;
  bool use_return = false;
  bool target_from_spawner = false;
  std::string keyword = "quest";
  std::string lacking_text, offer_text, complete_text, done_text, npc_name, target_text, npc_talk;
  std::vector<QuestCompletion> completions;

  // The player finished it less than a day of game minutes ago.
  bool done_recently(const std::string& player_name) const;
  void record_completion(const std::string& player_name);
};

class QuestList {
 public:
  // Puts the record at the head; `counted` records are quests from files.
  Quest& add(std::unique_ptr<Quest> quest, bool counted);
  // Forgets every record; the count stays.
  void clear();
  int count() const { return count_; }
  std::size_t size() const { return records_.size(); }
  // Newest first.
  const std::vector<Quest*>& records() const { return order_; }

  Quest* find_by_id(int id) const;
  Quest* find_by_target_id(int creature_id) const;
  // The quest of the character whose keyword's first four letters, in any case, begin
  // what was said.
  Quest* find_by_npc_keyword(int npc_id, const std::string& word) const;
  Quest* find_slaughter_quest(int code, int quest_id) const;
  Quest* find_use_quest(int x, int y, int level, const Item& item) const;
  Quest* find_delivery_quest(const std::string& name) const;
  void collect_npc_keywords(int npc_id, std::vector<std::string>& out) const;
  // The basic character of the level standing at the square with that name; null when none.
  Quest* find_basic_npc(int x, int y, int level, const std::string& name) const;
  // Drops one basic character's record (its level brought it back).
  void remove(const Quest* record);
  // The record is still listed (a script run since it was found may have replaced it).
  bool holds(const Quest* record) const;

 private:
  std::vector<std::unique_ptr<Quest>> records_;
  std::vector<Quest*> order_;  // newest first
  int count_ = 0;
};

extern QuestList quest_list;
