// PLACEHOLDERS until the quests are built: see quest_placeholders.h.
#include "social/quest_placeholders.h"

bool start_quest_by_keyword(int, int, const std::string&) { return false; }
bool do_quest_by_id(int, int) { return false; }
void quest_cleanup(int, int) {}
bool find_quest_complete_text(int, std::string&) { return false; }

namespace quests {
void collect_npc_keywords(int, std::vector<std::string>&) {}
}  // namespace quests
