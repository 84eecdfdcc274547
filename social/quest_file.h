#pragma once
// The quest files: one quest a file, anywhere under the quests folder, its entries one a
// line in a fixed order (see quest_file.cpp). A bad file is logged and skipped; the others
// still load.
#include <string>

#include "social/quest_records.h"

// Ids travel in the tokens' eight bits: a higher id would share its tokens.
constexpr unsigned MAX_QUEST_ID = 0xff;
// Longer lines are cut here; the rest of the line is passed over.
constexpr std::size_t QUEST_LINE_LIMIT = 999;
// Sub-folders below the quests folder that are walked.
constexpr int QUEST_DIR_DEPTH = 16;

// Reads one quest from the file's text into `out` (a fresh record); null on success, else
// the log line's format (with one %s for the file's path).
const char* parse_quest(const std::string& text, Quest& out);

namespace quests {
// Forgets the records of an earlier load, loads every quest file, then the basic
// characters of the loaded levels. Always 0: bad files are only logged.
int load_all();
// Walks a folder (pattern: the folder followed by "/*").
void load_dir(const std::string& pattern);
}  // namespace quests

// 0 when the file became a quest at the head of the list, 1 when it was refused.
int load_quest(const std::string& path);
