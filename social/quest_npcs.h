#pragma once
// The quests' characters on their levels: the basic characters of npcs.txt, the quest
// givers, the goal squares of "goto" quests, the quest items and the spawners of targets,
// and the marker ("!" a quest to take, "?" one under way) that players see over a giver.
#include <string>

class Monster;
struct Quest;

// One line of npcs.txt: "x y level code name", and the talk text after the fifth tab.
struct BasicNpcLine {
  int x = 0, y = 0, level = 0, code = 0;
  std::string name;  // underscores read as blanks
  std::string talk;
};
// False for a line whose five fields cannot be read, or a commented one ("#" name).
bool parse_basic_npc_line(const std::string& line, BasicNpcLine& out);

// A pet, a summon, a player's merchant or a container: never removed to make room for a
// quest's creature.
bool belongs_to_somebody(const Monster& m);

constexpr int QUEST_MARKER_NONE = 0;
constexpr int QUEST_MARKER_AVAILABLE = 1;
constexpr int QUEST_MARKER_UNDER_WAY = 2;

namespace quests {
// The basic characters of the level (every loaded level with -1) from npcs.txt.
void load_basic_npcs(int level);
// A basic character: its record replaces the one of the same square and name.
void add_basic_npc(int x, int y, int level, int code, const std::string& name, const std::string& talk);
// Makes the record's character on its square; false when it could not be placed.
bool put_quest_npc_on_map(Quest* record, const std::string& talk);
void put_quest_npcs_on_level(int level);
// The quest items and the target spawners of the quests of the level, on the level's slot
// (`index` -1) or on an instance of it.
void add_quest_items_to_level(int level, int index);
int get_npc_quest_marker(Monster* npc, int player);
}  // namespace quests

// The scripts' name for quests::put_quest_npcs_on_level.
void reload_quests(int level);
