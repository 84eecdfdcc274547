#pragma once
// The text of one conversation file: one reply a line, tab-separated: the character's name
// (underscores for blanks), the item the reply needs ("0" for none), the comma-separated
// keywords and the reply. Lines beginning with '#' are comments, kept in place so that a
// rewritten file keeps them.
#include <string>
#include <string_view>
#include <vector>

#include "common/items/item.h"

struct ConversationLine {
  std::string npc;  // lower case, blanks for underscores; "*" every character; a comment's whole text
  Item item;        // the player must hold one of it; an invalid item: no condition
  std::string keywords;  // lower case, comma-separated
  std::string reply;     // text, or TRIGGERQUEST / TRIGGERSCRIPT / COMPLETEQUEST
  std::string file;      // the file it came from, or will be written to
};

inline bool is_conversation_comment(const ConversationLine& line) { return !line.npc.empty() && line.npc[0] == '#'; }

// Appends the comment and data lines of a file's text, each with `path` as its file; the
// number of data lines. Lines with fewer than four fields are passed over.
int read_conversation_text(std::string_view text, const std::string& path, std::vector<ConversationLine>& out);

// The file's text as it is written back: every line of the table whose file is `path`, in
// table order.
std::string conversation_file_text(const std::vector<ConversationLine>& lines, const std::string& path);

// The keywords of a line's list, each trimmed and lower-cased; empty ones left out (an
// empty keyword would match or highlight anything).
std::vector<std::string> split_keywords(const std::string& list);
