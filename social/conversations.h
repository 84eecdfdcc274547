#pragma once
// The conversation table: what the non-player characters answer to keywords, loaded from
// every file whose name holds ".txt" in the folder "conversations" of the server's data
// folder, in the folder's (sorted) order. A dungeon master teaches a character a keyword by
// speech (chat.h); the character's file is then rewritten at once. Scripts see the table
// as `convos`, without methods.
#include <string>
#include <vector>

#include "common/items/item.h"
#include "social/conversation_file.h"

class Conversations {
 public:
  Conversations() = default;
  virtual ~Conversations() = default;
  // Assigning to the scripts' `convos` copies the table, as for the other globals.
  Conversations(const Conversations&) = default;
  Conversations& operator=(const Conversations&) = default;

  // Empties the table and reads every file again.
  void load();
  // Appends the keywords of the character's lines (the name exactly, lower case), each
  // once: a whole list ending in "-yes" shows as "yes", one ending in "-no" as "no".
  void get_keywords(const std::string& npc_name, std::vector<std::string>& out) const;
  // The file of the character's first line; "_newlines.txt" of the folder when he has none.
  std::string get_file_for_npc(const std::string& npc_name) const;
  // A taught reply: replaces the reply of a line that has the keyword, or adds a line
  // after the character's first run of lines; then rewrites that line's file.
  void add_or_update(const std::string& npc_name, const Item& item, const std::string& keyword,
                     const std::string& reply);

  std::vector<ConversationLine> lines;

 private:
  void save_file(const std::string& path) const;
};

extern Conversations convos;

// The folder of the conversation files.
std::string conversations_folder();
