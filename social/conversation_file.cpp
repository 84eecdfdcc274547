/*
 * Turns the tab-separated text of a conversation file into entries and entries back into text.
 * Each entry remembers the path it came from, so one list can hold several files and each can be
 * written out on its own.
 */
#include "social/conversation_file.h"

#include "common/strings.h"

namespace {

// A field written between double quotes loses them (only the first and last characters
// are looked at, as the files were always written).
std::string without_outer_quotes(const std::string& text) {
  // A lone quote character gives an empty text.
  if (text.empty() || text[0] != '"') return text;
  return text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string();
}

bool read_data_line(const std::string& line, const std::string& path, ConversationLine& out) {
  std::vector<std::string> fields;
  if (split(line, "\t", fields) < 3) return false;
  out.npc = to_lower(rm_us2(fields[0]));
  out.item.setFromStr(fields[1]);
  out.keywords = to_lower(trim2(without_outer_quotes(to_lower(fields[2]))));
  // The outer quotes go first, then doubled ones become single: "Say ""hi""" ends as Say "hi".
  out.reply = replace_all("\"\"", "\"", without_outer_quotes(trim2(fields[3])));
  out.file = path;
  return true;
}

}  // namespace

int read_conversation_text(std::string_view text, const std::string& path, std::vector<ConversationLine>& out) {
  int count = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // The last line may lack its newline.
    if (end == std::string_view::npos) end = text.size();
    const std::string line = trim2(text.substr(start, end - start));
    start = end + 1;
    if (line.empty()) continue;
    ConversationLine entry;
    // Comment lines are kept whole in npc so that they can be written back in place, but they are
    // not counted.
    if (line[0] == '#') {
      entry.npc = line;
      entry.file = path;
      out.push_back(std::move(entry));
    } else if (read_data_line(line, path, entry)) {
      out.push_back(std::move(entry));
      ++count;
    }
  }
  return count;
}

std::string conversation_file_text(const std::vector<ConversationLine>& lines, const std::string& path) {
  std::string out;
  for (const ConversationLine& line : lines) {
    if (line.file != path) continue;
    if (is_conversation_comment(line)) {
      out += line.npc + "\n";
    } else {
      out += line.npc + "\t" + line.item.str() + "\t" + line.keywords + "\t" + line.reply + "\n";
    }
  }
  return out;
}

// Blank parts are dropped: "Hello, ,Bye" gives hello and bye.
std::vector<std::string> split_keywords(const std::string& list) {
  std::vector<std::string> parts, out;
  split(list, ",", parts);
  for (const std::string& part : parts) {
    std::string keyword = to_lower(trim2(part));
    if (!keyword.empty()) out.push_back(std::move(keyword));
  }
  return out;
}
