#pragma once
// A player turning to a quest's character: the quest done, its goal met (the reward paid),
// or the quest offered and started. Completion pays the reward, takes the start tokens and
// gives the completion token.
#include <string>

struct Quest;

// False only for a null quest.
bool do_quest(int player, Quest* quest);
// The quest of the character whose keyword begins what the player said; false when none.
bool start_quest_by_keyword(int player, int npc_id, const std::string& text);
bool do_quest_by_id(int player, int quest_id);
void complete_quest(Quest* quest, int player);
// complete_quest of the quest of that id; nothing when none is loaded.
void quest_cleanup(int quest_id, int player);
// The completion text of the loaded quest of that id; false when no quest has that id.
bool find_quest_complete_text(int quest_id, std::string& text);

// A chain of "quest" rewards stops here, and at a quest already in it.
constexpr int MAX_QUEST_CHAIN = 16;
