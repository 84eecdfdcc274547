/*
 * Puts the quests' characters, goal squares, items and target spawners on a loaded level, and
 * works out which marker a player sees over a character. A line of npcs.txt becomes a record with
 * id 0 and then takes the same placement path as a quest giver: clear the square, take a creature
 * id, create the creature, write it to the square, run its script. Steps on that path can unload
 * the level, so the map is looked up by number again instead of being kept. The level and marker
 * walks skip records with id 0, which leaves the basic characters out of them.
 */
#include "social/quest_npcs.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "common/id_pool.h"
#include "common/items/item_queries.h"
#include "common/log.h"
#include "common/strings.h"
#include "common/utils.h"
#include "platform/textfile.h"
#include "rules/pets.h"
#include "services/script_hooks.h"
#include "social/quest_records.h"
#include "world/creatures/inventory_queries.h"
#include "world/creatures/lookups.h"
#include "world/creatures/monster.h"
#include "world/creatures/monsters.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"

namespace {

constexpr int QUEST_END_FEATURE = 8;
constexpr int TALK_TABS = 5;
constexpr std::size_t NPC_LINE_LIMIT = 999;

bool holds(int player, const Item& item) { return get_player_item_qty(player, item) > 0; }

bool level_in_table(int level) { return level >= 0 && level < num_levels; }

}  // namespace

bool belongs_to_somebody(const Monster& m) {
  return m.pet || m.container || m.owner_id >= 0 || !m.owner_name.empty();
}

// The code is read as hexadecimal, so "1f" gives 31. The name ends at the first blank, which is
// why names are written with underscores.
bool parse_basic_npc_line(const std::string& whole, BasicNpcLine& out) {
  // The cut keeps the line within the 999 characters that sscanf may write to `name`, whose last
  // byte is left for the terminator.
  const std::string line = whole.substr(0, NPC_LINE_LIMIT);
  char name[NPC_LINE_LIMIT + 1] = {};
  unsigned code = 0;
  if (std::sscanf(line.c_str(), "%d %d %d %x %999s", &out.x, &out.y, &out.level, &code, name) != 5) return false;
  if (name[0] == '#') return false;
  out.code = static_cast<int>(code);
  out.name = rm_us2(name);
  // Steps past five tabs, so that `at` ends on the first character of the talk text. With fewer
  // tabs the search ends at npos and the talk stays empty, which is still a good line.
  std::size_t at = 0;
  for (int tab = 0; tab < TALK_TABS && at != std::string::npos; ++tab) {
    at = line.find('\t', at);
    if (at != std::string::npos) ++at;
  }
  out.talk = at == std::string::npos ? std::string() : trim2(line.substr(at));
  // A text that opens with a quote loses its first and last characters: "Hello" in quotes becomes
  // Hello, and a lone quote becomes empty.
  if (!out.talk.empty() && out.talk[0] == '"') out.talk = out.talk.size() >= 2 ? out.talk.substr(1, out.talk.size() - 2) : "";
  return true;
}

namespace quests {

void load_basic_npcs(int level) {
  const std::optional<std::vector<std::string>> lines =
      platform::read_text_lines(get_server_dir_path("sdat", "npcs.txt"));
  int added = 0;
  if (lines) {
    for (const std::string& text : *lines) {
      BasicNpcLine l;
      if (!parse_basic_npc_line(text, l)) continue;
      // A negative level lets every line through, but the level the line names must be loaded in
      // both cases.
      if ((level >= 0 && l.level != level) || !get_loaded_map(l.level)) continue;
      add_basic_npc(l.x, l.y, l.level, l.code, l.name, l.talk);
      ++added;
    }
  }
  if (level < 0) writelog("%d basic NPC's loaded", added);
}

void add_basic_npc(int x, int y, int level, int code, const std::string& name, const std::string& talk) {
  // The level comes back each time players return to it: its characters' records are
  // replaced, so the list does not grow.
  if (Quest* old = quest_list.find_basic_npc(x, y, level, name)) quest_list.remove(old);
  auto q = std::make_unique<Quest>();
  q->file_name = "misc";
  q->id = 0;
  q->goal = QuestGoalType::NoGoal;
  q->goal_item = Item();
  q->reward_qty = 0;
  q->xp = 0;
  q->keyword.clear();
  q->npc_name = name;
  q->npc_x = x;
  q->npc_y = y;
  q->npc_level = level;
  q->npc_code = code;
  // The creature is made first, so the record already has its npc_id when it joins the list. The
  // record is listed even when the placement fails.
  put_quest_npc_on_map(q.get(), talk);
  quest_list.add(std::move(q), false);
}

bool put_quest_npc_on_map(Quest* q, const std::string& talk) {
  TraceScope trace("quests::put_quest_npc_on_map");
  if (!q || !level_in_table(q->npc_level)) return false;
  SMap* map = get_loaded_map(q->npc_level);
  if (!map) {
    writelog("put quest npc on map: Map %d not loaded!", q->npc_level);
    return false;
  }
  const int x = q->npc_x, y = q->npc_y, level = q->npc_level;
  const auto failed = [&] {
    writelog("Failed to add quest npc at %d %d %d", x, y, level);
    return false;
  };
  if (!map->on_level(x, y)) return failed();
  // A negative id means an empty square. Any other occupant is removed below only if it is a
  // creature that nobody owns.
  const int standing = map->get_sent_id_at(x, y);
  if (standing >= 0) {
    const Monster* m = get_monster_ptr(standing);
    // Players, and creatures that belong to somebody, keep their square.
    if (!m || belongs_to_somebody(*m)) return failed();
    trace.log("sentient exists at quest NPC location! deleting that sent");
    remove_mob(standing, false);
    // The removal may change the level, so both the map and the square are checked again before
    // anything is placed.
    map = get_loaded_map(level);
    if (!map || map->get_sent_id_at(x, y) >= 0) return failed();
  }
  const int id = sentient_ids.allocate(false);
  if (id < FIRST_SENTIENT_ID) return failed();
  Monster* m = monsters.add(id, q->npc_code, x, y, level);
  if (!m) {
    // No creature took the id, so it is released directly. Once the creature exists, the failure
    // path below goes through monsters.remove instead.
    sentient_ids.release(id);
    return failed();
  }
  // Equipping the creature may run a script that unloads the level.
  map = get_loaded_map(level);
  if (!map) {
    monsters.remove(id);
    return failed();
  }
  map->set_sent_data(x, y, id, m->code, m);
  m->set_align(ALIGN_GOOD, false);
  m->quest_npc = true;
  m->named = true;
  m->name = q->npc_name;
  m->talk_line = talk;
  q->npc_id = id;
  // The script runs last, when the creature already stands on its square with its name, talk text
  // and npc_id set.
  script_monster_func(m, 0, "npc_load_" + sanitise_name(q->npc_name), true);
  return true;
}

void put_quest_npcs_on_level(int level) {
  // A placement runs a script, which may add records: the walk goes over a copy.
  const std::vector<Quest*> records = quest_list.records();
  for (Quest* q : records)
    if (q->id > 0 && q->npc_level == level) put_quest_npc_on_map(q, q->npc_talk);
  // Looked up only after the placements, whose scripts may have unloaded the level.
  SMap* map = get_loaded_map(level);
  if (!map) return;
  for (const Quest* q : quest_list.records())
    if (q->goal == QuestGoalType::Goto && q->id > 0 && q->goal_level == level && map->on_level(q->goal_x, q->goal_y))
      map->add_quest_trigger(q->goal_x, q->goal_y, QUEST_END_FEATURE, q->id);
}

// Quests are matched by `level`, but their things are put on slot `index`. With level 5 and index
// 70, the quests of level 5 are laid out on slot 70.
void add_quest_items_to_level(int level, int index) {
  if (index < 0) index = level;
  SMap* map = get_loaded_map(index);
  if (!map) return;
  for (const Quest* q : quest_list.records()) {
    if (q->id <= 0) continue;
    if (q->target_from_spawner && q->goal_level == level) {
      Spawner* sp = map->spawners.add(0, q->target_code, 1, index, 1, game_time, q->goal_x, q->goal_y, -1, q->id, "");
      if (sp) sp->quest_flag = true;
    }
    const bool item_goal = q->goal == QuestGoalType::ReturnItem || q->goal == QuestGoalType::ObtainItem;
    // A negative additm_x means that the quest lays out no item. The owner text carries the quest
    // id in hexadecimal, so quest 26 is written as 1a.
    if (item_goal && q->additm_level == level && q->additm_x >= 0 && map->on_level(q->additm_x, q->additm_y))
      map->add_item(q->additm_x, q->additm_y, 1, q->goal_item, true, 0, sprintf_to_string("%s %x", QUEST_OWNER, q->id));
  }
}

// A script's non-zero answer wins over the records. The script may also remove the creature, so it
// is looked up again by its id. Among the records, a quest under way returns at once while an
// available one is only remembered, so "?" beats "!" whatever the order of the list.
int get_npc_quest_marker(Monster* npc, int player) {
  if (!npc) return QUEST_MARKER_NONE;
  if (npc->has_scripted_quests) {
    const int id = npc->id;
    const int scripted = script_check_for_quest(npc, player);
    if (scripted != 0) return scripted;
    npc = get_monster_ptr(id);
    if (!npc) return QUEST_MARKER_NONE;
  }
  int result = QUEST_MARKER_NONE;
  for (const Quest* q : quest_list.records()) {
    if (q->id <= 0) continue;
    if (holds(player, make_start_token(q->id))) {
      // While a delivery is under way the marker stands over the receiver, and the giver shows
      // none for that quest.
      const std::string& giver = q->goal == QuestGoalType::Delivery ? q->target_name : q->npc_name;
      if (npc->name == giver) return QUEST_MARKER_UNDER_WAY;
    } else if (npc->name == q->npc_name) {
      // The completion token closes a quest unless `infinite` is 1.
      const bool open = q->infinite == 1 || !holds(player, make_token(q->id));
      if (open && (!q->required.isValid() || holds(player, q->required))) result = QUEST_MARKER_AVAILABLE;
    }
  }
  return result;
}

}  // namespace quests

void reload_quests(int level) { quests::put_quest_npcs_on_level(level); }
