/*
 * Keeps the game's conversation table in memory and its files in step with it. Loading turns each
 * text file of the folder into rows of one shared list, and every row carries the path it came
 * from. Lookups walk that list in order, so the first match decides. Teaching a reply changes or
 * inserts a row and then writes out the rows that share its path, comments included.
 */
#include "social/conversations.h"

#include <optional>

#include "common/log.h"
#include "common/strings.h"
#include "common/utils.h"
#include "platform/atomic_file.h"
#include "platform/directory.h"
#include "platform/textfile.h"

Conversations convos;

namespace {

constexpr const char* NEW_LINES_FILE = "_newlines.txt";

bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

void add_once(std::vector<std::string>& out, const std::string& keyword) {
  if (!keyword.empty() && !string_in_vector(out, keyword)) out.push_back(keyword);
}

// The first line of another character after the character's first run of lines; the end
// when the run reaches it or the character has no lines.
size_t after_first_run(const std::vector<ConversationLine>& lines, const std::string& npc) {
  // A comment row holds its whole text as the name, so it ends a run just as another character's
  // row does. With rows bob, bob, ann, bob the answer for bob is 2, the place of ann.
  bool seen = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].npc == npc) {
      seen = true;
    } else if (seen) {
      return i;
    }
  }
  return lines.size();
}

}  // namespace

std::string conversations_folder() { return get_server_dir_path("sdat", "conversations"); }

void Conversations::load() {
  lines.clear();
  writelog("Loading conversations ...");
  const std::string folder = conversations_folder();
  const std::vector<std::string> names = platform::list_directory(folder);
  int count = 0;
  if (names.empty()) writelog("%s directory not found. No convos loaded.", folder.c_str());
  for (const std::string& name : names) {
    // The ending may stand anywhere in the name, so "old.txt.bak" is read as well.
    if (name.find(".txt") == std::string::npos) continue;
    // What a rewrite that never finished left beside its file is no file of its own.
    if (platform::is_atomic_temporary(name)) continue;
    const std::string path = folder + "/" + name;
    const std::optional<std::string> text = platform::read_binary_file(path);
    // A file that cannot be read is passed over and the others still load.
    if (!text) continue;
    count += read_conversation_text(*text, path, lines);
  }
  writelog("%d conversation lines loaded.", count);
}

void Conversations::get_keywords(const std::string& npc_name, std::vector<std::string>& out) const {
  for (const ConversationLine& line : lines) {
    if (line.npc != npc_name || is_conversation_comment(line)) continue;
    const std::string& list = line.keywords;
    // The ending is tested on the whole list before any splitting, so "quest-no" and "a,b-no" both
    // show just "no". A bare "-no" is only 3 long, fails the size test and shows as it stands.
    if (list.size() > 3 && ends_with(list, "-no")) {
      add_once(out, "no");
    } else if (list.size() > 4 && ends_with(list, "-yes")) {
      add_once(out, "yes");
    } else if (list.find(',') == std::string::npos) {
      add_once(out, list);
    } else {
      for (const std::string& keyword : split_keywords(list)) add_once(out, keyword);
    }
  }
}

std::string Conversations::get_file_for_npc(const std::string& npc_name) const {
  for (const ConversationLine& line : lines)
    if (line.npc == npc_name) return line.file;
  return conversations_folder() + "/" + NEW_LINES_FILE;
}

void Conversations::add_or_update(const std::string& npc_name, const Item& item, const std::string& keyword,
                                  const std::string& reply) {
  const std::string npc = to_lower(npc_name);
  const std::string wanted = to_lower(keyword);
  std::string path;
  bool found = false;
  for (ConversationLine& line : lines) {
    if (line.npc != npc || is_conversation_comment(line)) continue;
    // The keyword must equal a whole entry of the list: "job" is found in "quest, job" but not in
    // "jobs". The item is neither compared nor changed here; it is used only for an added row.
    if (!string_in_vector(split_keywords(line.keywords), wanted)) continue;
    writelog("found existing keyword [%s]: updating reply", keyword.c_str());
    line.reply = reply;
    path = line.file;
    found = true;
    break;
  }
  if (!found) {
    // The new row takes the file of the character's first row and goes in at the end of that row's
    // run, so it also lands beside them when the file is written in table order.
    ConversationLine line{npc, item, wanted, reply, get_file_for_npc(npc)};
    path = line.file;
    lines.insert(lines.begin() + static_cast<long>(after_first_run(lines, npc)), line);
    writelog("added keyword [%s]; npc name [%s]", wanted.c_str(), npc.c_str());
  }
  save_file(path);
}

void Conversations::save_file(const std::string& path) const {
  if (path.empty()) {
    writelog("no file name set! no convo saved!");
    return;
  }
  platform::make_directories(conversations_folder());
  // The table has already changed by now. When the write fails, the new reply stays in memory and
  // only the log tells of it.
  if (!platform::write_file_atomically(path, conversation_file_text(lines, path))) {
    writelog("could not save conversation file [%s]", path.c_str());
    return;
  }
  writelog("saved conversation file [%s]", path.c_str());
}
