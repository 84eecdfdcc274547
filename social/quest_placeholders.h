#pragma once
// PLACEHOLDERS until the quests are built (quest_placeholders.cpp): what speech to a
// non-player character asks of the quests. No quest is loaded, so none starts, none
// completes and no character has quest keywords.
#include <string>
#include <vector>

// Starts the quest whose keyword the player said to the character; false when none matched.
bool start_quest_by_keyword(int player, int npc_id, const std::string& text);
// Starts (or completes) the quest of that id for the player; false when there is none.
bool do_quest_by_id(int player, int quest_id);
// Completes the quest of that id for the player; nothing when there is none.
void quest_cleanup(int quest_id, int player);
// The completion text of the loaded quest of that id; false when no quest has that id.
bool find_quest_complete_text(int quest_id, std::string& text);

namespace quests {
// Appends the keywords of the quests the character gives.
void collect_npc_keywords(int npc_id, std::vector<std::string>& out);
}  // namespace quests
