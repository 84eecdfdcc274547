/*
 * Owns the loaded quest records and answers the searches for them. records_ holds the ownership
 * while order_ holds plain pointers with the newest first, so where several records match, the
 * latest added is found. Both lists must change together. A pointer handed out stays good until
 * its record is removed or the list is cleared, and holds() tells a caller whether that has
 * happened. Each record also remembers by name which players completed it lately, for quests that
 * can be repeated.
 */
#include "social/quest_records.h"

#include <algorithm>

#include "common/strings.h"
#include "common/utils.h"

QuestList quest_list;

// A completion at minute 100 blocks the player until game_time reaches 100 + QUEST_REPEAT_MINUTES,
// and that minute itself is free again. The sum is done in long long so that it cannot overflow an
// int.
bool Quest::done_recently(const std::string& player_name) const {
  for (const QuestCompletion& c : completions)
    if (c.player == player_name) return static_cast<long long>(game_time) < static_cast<long long>(c.minute) + QUEST_REPEAT_MINUTES;
  return false;
}

void Quest::record_completion(const std::string& player_name) {
  // A completion whose day has passed holds nobody back any more: it goes, so that the
  // list keeps only the day's players however many did the quest over the years.
  completions.erase(std::remove_if(completions.begin(), completions.end(),
                                   [](const QuestCompletion& c) {
                                     return static_cast<long long>(game_time) >=
                                            static_cast<long long>(c.minute) + QUEST_REPEAT_MINUTES;
                                   }),
                    completions.end());
  // An entry that is still running is renewed, not doubled, because done_recently looks no further
  // than the first entry for a name.
  for (QuestCompletion& c : completions)
    if (c.player == player_name) {
      c.minute = game_time;
      return;
    }
  completions.push_back({player_name, game_time});
}

Quest& QuestList::add(std::unique_ptr<Quest> quest, bool counted) {
  // Taken before the move, which leaves `quest` empty.
  Quest* raw = quest.get();
  records_.push_back(std::move(quest));
  order_.insert(order_.begin(), raw);
  if (counted) ++count_;
  return *raw;
}

void QuestList::clear() {
  order_.clear();
  records_.clear();
}

// The pointer leaves order_ first, because erasing from records_ frees the record. An unknown
// pointer removes nothing.
void QuestList::remove(const Quest* record) {
  order_.erase(std::remove(order_.begin(), order_.end(), record), order_.end());
  records_.erase(std::remove_if(records_.begin(), records_.end(),
                                [record](const std::unique_ptr<Quest>& q) { return q.get() == record; }),
                 records_.end());
}

// Compares addresses only and never reads the record, so it can be asked about one that is already
// freed.
bool QuestList::holds(const Quest* record) const {
  return std::find(order_.begin(), order_.end(), record) != order_.end();
}

Quest* QuestList::find_by_id(int id) const {
  for (Quest* q : order_)
    if (q->id == id) return q;
  return nullptr;
}

Quest* QuestList::find_by_target_id(int creature_id) const {
  for (Quest* q : order_)
    if (q->target_id == creature_id) return q;
  return nullptr;
}

Quest* QuestList::find_by_npc_keyword(int npc_id, const std::string& word) const {
  // Only the first four characters count, in any case: "Dragons" finds the keyword "drag", but
  // "dra" does not.
  const std::string said = to_lower(word).substr(0, 4);
  for (Quest* q : order_)
    if (q->npc_id == npc_id && to_lower(q->keyword).substr(0, 4) == said) return q;
  return nullptr;
}

Quest* QuestList::find_slaughter_quest(int code, int quest_id) const {
  for (Quest* q : order_) {
    // Slaughter and Harvest must match the quest id, while SlaughterAny ignores it. For all three,
    // a target_code of 0 accepts any creature.
    const bool own = (q->goal == QuestGoalType::Slaughter || q->goal == QuestGoalType::Harvest) && q->id == quest_id;
    if ((own || q->goal == QuestGoalType::SlaughterAny) && (q->target_code == code || q->target_code == 0)) return q;
  }
  return nullptr;
}

Quest* QuestList::find_use_quest(int x, int y, int level, const Item& item) const {
  for (Quest* q : order_)
    if (q->goal == QuestGoalType::Use && q->goal_x == x && q->goal_y == y && q->goal_level == level &&
        q->goal_item == item)
      return q;
  return nullptr;
}

Quest* QuestList::find_delivery_quest(const std::string& name) const {
  for (Quest* q : order_)
    if (q->goal == QuestGoalType::Delivery && q->target_name == name) return q;
  return nullptr;
}

void QuestList::collect_npc_keywords(int npc_id, std::vector<std::string>& out) const {
  for (const Quest* q : order_)
    if (q->npc_id == npc_id && !q->keyword.empty()) out.push_back(q->keyword);
}

// Id 0 and the file name "misc" are what add_basic_npc writes. Changing them there without
// changing them here would let the records pile up.
Quest* QuestList::find_basic_npc(int x, int y, int level, const std::string& name) const {
  for (Quest* q : order_)
    if (q->id == 0 && q->file_name == "misc" && q->npc_x == x && q->npc_y == y && q->npc_level == level &&
        q->npc_name == name)
      return q;
  return nullptr;
}
