/*
 * Turns quest files into Quest records in quest_list. quests::load_all empties the list and walks
 * the quest folder; load_quest reads each plain file found, has parse_quest fill a new Quest and
 * hands it to the list. The format goes by position: parse_quest takes one line after another, and
 * only a bad id, goal word or reward word makes it reject the file. A file that fails is logged
 * and the walk goes on.
 */
#include "social/quest_file.h"

#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "common/log.h"
#include "common/strings.h"
#include "common/utils.h"
#include "platform/directory.h"
#include "platform/textfile.h"
#include "social/quest_npcs.h"

namespace {

// The file's lines, each cut at the limit (the rest never becomes a line of its own).
std::vector<std::string> quest_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    // The + 1 keeps the newline on its line; at the end of the text substr just stops short. The
    // text "a", newline, "b" gives two lines, and an empty text gives none.
    std::string line = text.substr(start, std::min(end - start + 1, QUEST_LINE_LIMIT));
    // sscanf stops at a NUL byte as the C reader did.
    lines.push_back(line.c_str());
    start = end + 1;
  }
  return lines;
}

// One word of a line, as long as any line can be.
struct Word {
  // The patterns read words with %999s, which writes up to 999 characters and a terminator, so
  // QUEST_LINE_LIMIT must not drop below 999.
  char text[QUEST_LINE_LIMIT + 1] = {};
};

struct GoalWord {
  const char* word;
  QuestGoalType goal;
};
// Words are compared whole and with their case: "slaughterAny" is known, "slaughterany" makes the
// file fail.
constexpr GoalWord GOAL_WORDS[] = {
    {"return_item", QuestGoalType::ReturnItem}, {"obtain_item", QuestGoalType::ObtainItem},
    {"no_goal", QuestGoalType::NoGoal},         {"goto", QuestGoalType::Goto},
    {"kill", QuestGoalType::Kill},               {"killonly", QuestGoalType::KillOnly},
    {"slaughter", QuestGoalType::Slaughter},     {"slaughterAny", QuestGoalType::SlaughterAny},
    {"harvest", QuestGoalType::Harvest},         {"use", QuestGoalType::Use},
    {"scripted", QuestGoalType::Scripted},       {"other", QuestGoalType::Other},
    {"delivery", QuestGoalType::Delivery}};

// The fields after the goal word are position, level, hex creature code, name, carried item and
// spawner flag. They are filled from the left and a line may stop early: "goal kill 10 20 1 ff
// Rat" gives n = 5, so the code becomes 255 and the name is set, the carried item is cleared and
// the spawner flag stays as it was.
void read_kill_goal(const char* line, const char* pattern, Quest& q) {
  Word name, carry;
  int spawner = 0;
  unsigned code = static_cast<unsigned>(q.target_code);
  const int n = std::sscanf(line, pattern, &q.goal_x, &q.goal_y, &q.goal_level, &code, name.text, carry.text, &spawner);
  if (n >= 4) q.target_code = static_cast<int>(code);
  if (n >= 5) q.target_name = rm_us2(name.text);
  if (n >= 6) q.carry_item.setFromStr(carry.text);
  else q.carry_item = Item();
  if (n >= 7) q.target_from_spawner = spawner != 0;
}

// The goal line's own fields; false for a word not in the table.
bool read_goal(const char* line, Quest& q) {
  Word word, item;
  // A line without a goal word is accepted and leaves the quest's goal untouched; only an unknown
  // word is an error.
  if (std::sscanf(line, "goal %999s", word.text) != 1) return true;
  const std::string w = word.text;
  const GoalWord* found = nullptr;
  for (const GoalWord& g : GOAL_WORDS)
    if (w == g.word) found = &g;
  if (!found) return false;
  q.goal = found->goal;
  // %x needs an unsigned target, so the code is read here and copied back only when the count
  // shows it was matched.
  unsigned code = static_cast<unsigned>(q.target_code);
  switch (q.goal) {
    case QuestGoalType::ReturnItem:
    case QuestGoalType::ObtainItem: {
      const char* pattern = q.goal == QuestGoalType::ReturnItem ? "goal return_item %999s %d" : "goal obtain_item %999s %d";
      if (std::sscanf(line, pattern, item.text, &q.goal_qty) >= 1) q.goal_item.setFromStr(item.text);
      break;
    }
    case QuestGoalType::NoGoal: q.goal_item = Item(); break;
    case QuestGoalType::Goto: std::sscanf(line, "goal goto %d %d %d", &q.goal_x, &q.goal_y, &q.goal_level); break;
    case QuestGoalType::Kill: read_kill_goal(line, "goal kill %d %d %d %x %999s %999s %d", q); break;
    case QuestGoalType::KillOnly: read_kill_goal(line, "goal killonly %d %d %d %x %999s %999s %d", q); break;
    case QuestGoalType::Slaughter:
    case QuestGoalType::SlaughterAny: {
      const char* pattern = q.goal == QuestGoalType::Slaughter ? "goal slaughter %x %d" : "goal slaughterAny %x %d";
      if (std::sscanf(line, pattern, &code, &q.goal_qty) >= 1) q.target_code = static_cast<int>(code);
      break;
    }
    case QuestGoalType::Harvest: {
      // %hd writes a short, so harvest_chance has to keep that type or the pattern must change
      // with it.
      const int n = std::sscanf(line, "goal harvest %x %999s %d %hd", &code, item.text, &q.goal_qty, &q.harvest_chance);
      if (n >= 1) q.target_code = static_cast<int>(code);
      if (n >= 2) q.goal_item.setFromStr(item.text);
      // One in zero (or fewer) kills cannot be drawn: such a harvest yields on every kill.
      if (q.harvest_chance < 1) q.harvest_chance = 1;
      break;
    }
    case QuestGoalType::Use: {
      Word carry;
      int use_return = 0;
      // The quantity comes last, after the carried item, so a line that sets it must also name a
      // carried item.
      const int n = std::sscanf(line, "goal use %999s %d %d %d %d %999s %d", item.text, &q.goal_x, &q.goal_y,
                                &q.goal_level, &use_return, carry.text, &q.goal_qty);
      if (n >= 1) q.goal_item.setFromStr(item.text);
      if (n >= 5) q.use_return = use_return != 0;
      if (n >= 6) q.carry_item.setFromStr(carry.text);
      break;
    }
    case QuestGoalType::Delivery: {
      Word name;
      const int n = std::sscanf(line, "goal delivery %999s %999s", item.text, name.text);
      // The item to deliver goes into carry_item; goal_item is not touched by this goal.
      if (n >= 1) q.carry_item.setFromStr(item.text);
      if (n >= 2) q.target_name = rm_us2(name.text);
      break;
    }
    case QuestGoalType::Scripted:
    case QuestGoalType::Other: break;
  }
  return true;
}

// False for a reward word other than the four.
bool read_reward_type(const char* line, Quest& q) {
  Word word;
  // As with the goal, a line that does not match keeps the present reward type and is no error.
  if (std::sscanf(line, "rewardtype %999s", word.text) != 1) return true;
  const std::string w = word.text;
  if (w == "item") q.reward_type = QuestRewardType::Item;
  else if (w == "unlock") q.reward_type = QuestRewardType::Unlock;
  else if (w == "damage") q.reward_type = QuestRewardType::Damage;
  else if (w == "quest") q.reward_type = QuestRewardType::NextQuest;
  else return false;
  return true;
}

std::string text_line(const std::string& line) { return trim2(line); }

// The lines after the texts: the first complete "additm" line says where the quest's item
// lies; any other line is passed over.
void read_item_lines(const std::vector<std::string>& lines, std::size_t at, Quest& q) {
  // Starts at the line after the last text, where parse_quest stopped.
  for (; at < lines.size(); ++at) {
    Word word;
    unsigned long code = 0;
    int x = 0, y = 0, level = 0, qty = 1;
    const int n = std::sscanf(lines[at].c_str(), "%999s %lx %d %d %d %d", word.text, &code, &x, &y, &level, &qty);
    // The quantity may be left out, so five fields are enough: "additm 1f 10 20 3" puts the item
    // at 10, 20 on level 3. The count is tested before the word, so even a blank line here is
    // logged.
    if (n < 5) {
      writelog("not enough parms adding item/Monster for quest - skipping\n");
      continue;
    }
    if (std::string(word.text) != "additm") continue;
    q.additm_x = x;
    q.additm_y = y;
    q.additm_level = level;
    q.has_additm = true;
    return;
  }
}

bool is_directory_not_link(const std::string& path) {
  // lstat does not follow links, so a linked folder is not walked and a link back to a parent
  // cannot make the walk loop.
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool is_plain_file(const std::string& path) {
  // stat follows links, so a link to a regular file is loaded like the file itself.
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void walk(const std::string& dir, int depth) {
  for (const std::string& name : platform::list_directory(dir)) {
    const std::string path = dir + "/" + name;
    if (is_directory_not_link(path)) {
      // Skips hidden folders, and "." and ".." should the listing hold them; hidden files are
      // still loaded.
      if (name[0] == '.') continue;
      // The starting folder has depth 0, so folders up to QUEST_DIR_DEPTH levels below it are
      // walked.
      if (depth >= QUEST_DIR_DEPTH) {
        writelog("quests: %s is too deep, not walked", path.c_str());
        continue;
      }
      walk(path, depth + 1);
    } else if (is_plain_file(path)) {
      load_quest(path);
    }
  }
}

}  // namespace

// Returns null when the quest can be used, else a format string with one %s for the file's path. A
// file that ends after its id line is no error: the quest keeps what was read so far. Each line is
// used up whether or not it matches, so a line left out shifts all the later ones into the wrong
// fields.
const char* parse_quest(const std::string& text, Quest& q) {
  const std::vector<std::string> lines = quest_lines(text);
  std::size_t at = 0;
  const auto next = [&]() -> const char* { return at < lines.size() ? lines[at++].c_str() : nullptr; };
  // Stays -1 unless the goal line gives a level.
  q.goal_level = -1;
  const char* line = next();
  unsigned id = 0;
  Word title;
  // The id is hexadecimal and the title optional: "id 1f" gives 31 with got = 1. An empty file has
  // no line and ends in the same error as a missing id.
  const int got = line ? std::sscanf(line, "id %x %999s", &id, title.text) : 0;
  if (got < 1) return "error loading quest : no id %s\n";
  if (id > MAX_QUEST_ID) return "error loading quest : id above ff %s\n";
  q.id = static_cast<int>(id);
  if (got == 2) q.title = rm_us2(title.text);
  if (!(line = next())) return nullptr;
  std::sscanf(line, "xp %d", &q.xp);
  if (!(line = next())) return nullptr;
  unsigned code = static_cast<unsigned>(q.npc_code);
  if (std::sscanf(line, "npc %x", &code) == 1) q.npc_code = static_cast<int>(code);
  if (!(line = next())) return nullptr;
  // The whole line is the name, so unlike the one-word title it may contain blanks.
  q.npc_name = rm_us2(text_line(line));
  if (!(line = next())) return nullptr;
  q.keyword = text_line(line);
  if (!(line = next())) return nullptr;
  std::sscanf(line, "loc %d %d %d", &q.npc_x, &q.npc_y, &q.npc_level);
  if (!(line = next())) return nullptr;
  if (!read_goal(line, q)) return "error loading quest : goaltype %s\n";
  if (!(line = next())) return nullptr;
  if (!read_reward_type(line, q)) return "error loading quest : itemtype %s\n";
  if (!(line = next())) return nullptr;
  Word reward;
  if (std::sscanf(line, "reward %999s %d", reward.text, &q.reward_qty) >= 1) q.reward_item.setFromStr(reward.text);
  if (!(line = next())) return nullptr;
  std::sscanf(line, "infinite %d", &q.infinite);
  if (!(line = next())) return nullptr;
  Word required;
  if (std::sscanf(line, "requires %999s", required.text) == 1) q.required.setFromStr(required.text);
  // This is the order of the texts in the file; changing it would put them into each other's
  // fields. A blank line still counts as one text.
  std::string* texts[] = {&q.offer_text, &q.complete_text, &q.done_text, &q.lacking_text, &q.target_text, &q.npc_talk};
  for (std::string* t : texts) {
    if (!(line = next())) return nullptr;
    *t = text_line(line);
  }
  read_item_lines(lines, at, q);
  return nullptr;
}

int load_quest(const std::string& path) {
  TraceScope trace("load_quest");
  trace.log("filename is %s. len is %d", path.c_str(), static_cast<int>(path.size()));
  const std::optional<std::string> text = platform::read_binary_file(path);
  if (!text) {
    trace.log("couldn't open %s", path.c_str());
    writelog("error opening quest file %s\n", path.c_str());
    return 1;
  }
  auto q = std::make_unique<Quest>();
  q->file_name = path;
  // The error is itself the format, so every message parse_quest returns must take exactly the
  // path. The half-filled quest is freed on return.
  if (const char* error = parse_quest(*text, *q)) {
    writelog(error, path.c_str());
    return 1;
  }
  // The list takes over the quest; q is empty from here on.
  quest_list.add(std::move(q), true);
  return 0;
}

namespace quests {

void load_dir(const std::string& pattern) {
  std::string dir = pattern;
  if (dir.size() >= 2 && dir.compare(dir.size() - 2, 2, "/*") == 0) dir.resize(dir.size() - 2);
  walk(dir, 0);
}

int load_all() {
  TraceScope trace("quests::load_all");
  // Emptied first, so that a repeated load does not add to the quests of the previous one.
  quest_list.clear();
  std::string dir = get_server_dir_path("quests", "");
  dir.pop_back();  // the path of a file in the folder, without the file
  load_dir(dir + "/*");
  writelog("%d quests loaded", quest_list.count());
  load_basic_npcs(-1);
  // Files that failed show only in the log and in the count; the result is 0 regardless.
  return 0;
}

}  // namespace quests
