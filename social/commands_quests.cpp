/*
 * Builds the quest reports from the tokens a player carries, keeping no quest state of its own.
 * One walk of the inventory fills both lists and their counts, and the command word decides which
 * of them is sent. The list of kill targets goes the other way round: it walks the quest records
 * and asks, for each kill quest, whether the player carries its token.
 */
#include "social/commands_quests.h"

#include <string>

#include "common/items/base_codes.h"
#include "common/items/item_queries.h"
#include "services/messages.h"
#include "services/players_online.h"
#include "social/quest_records.h"
#include "world/creatures/player.h"

namespace {

// A quest token's material: the quest is finished, or taken and not finished yet.
constexpr int TOKEN_COMPLETED = 0;
constexpr int TOKEN_ACTIVE = 1;
// The window "q" opens keeps its finished quests below the fold: the active part is padded
// to a whole number of pages of this many lines.
constexpr int QUEST_PAGE_LINES = 20;
constexpr int EMPTY_PAGE_LINES = 18;

struct QuestTexts {
  std::string active = "ACTIVE QUESTS";
  std::string completed = "COMPLETED QUESTS";
  int active_count = 0;
  int completed_count = 0;
};

QuestTexts quest_texts(int id) {
  QuestTexts t;
  for (const item_list_node* n = player_inventories[id].head; n; n = n->next) {
    // In a token, the modifier is the quest's id and the material its state. Tokens with another
    // material, an unknown id or an untitled quest are left out of both the texts and the counts.
    if (get_base_code(n->item) != BASE_TOKEN) continue;
    const int state = get_material(n->item);
    if (state != TOKEN_COMPLETED && state != TOKEN_ACTIVE) continue;
    const Quest* q = quest_list.find_by_id(get_modifier(n->item));
    if (!q || q->title.empty()) continue;
    const std::string entry = "\n" + q->title + " (" + q->npc_name + ")\n";
    if (state == TOKEN_COMPLETED) {
      t.completed += entry;
      ++t.completed_count;
    } else {
      t.active += entry;
      if (!q->offer_text.empty()) t.active += "\"" + q->offer_text + "\"\n";
      ++t.active_count;
    }
  }
  if (t.active_count == 0) t.active += "\nNone!\n";
  if (t.completed_count == 0) t.completed += "\nNone!\n";
  return t;
}

}  // namespace

void cmd_show_quests(CommandContext& ctx) {
  QuestTexts t = quest_texts(ctx.id);
  if (ctx.cmd == "cq") {
    send_announcement(ctx.id, t.completed);
    return;
  }
  if (ctx.cmd == "aq") {
    send_announcement(ctx.id, t.active);
    return;
  }
  const int a = t.active_count;
  // The padding follows the number of active quests: 0 gives 18, 3 gives 20 * 1 - 3 = 17, and 20
  // gives 20 * 2 - 20 = 20. From one quest up the result lies between 1 and 20.
  const int padding = a == 0 ? EMPTY_PAGE_LINES : QUEST_PAGE_LINES * (a / QUEST_PAGE_LINES + 1) - a;
  t.active.append(static_cast<size_t>(padding), '\n');
  send_announcement(ctx.id, t.active + t.completed);
}

void cmd_list_kill_targets(CommandContext& ctx) {
  const ItemList& carried = player_inventories[ctx.id];
  bool any = false;
  for (const Quest* q : quest_list.records()) {
    if (q->goal != QuestGoalType::Kill && q->goal != QuestGoalType::KillOnly) continue;
    if (carried.get_qty(make_kill_token(q->id)) <= 0) continue;
    send_message(ctx.id, q->target_name);
    any = true;
  }
  if (!any) send_message(ctx.id, "None.");
}
