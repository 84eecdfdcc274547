// Arbitrary quest file text through the quest reader. Nothing may crash or trip a
// sanitizer; a quest it accepts has an id the tokens can carry, lines no longer than the
// reader's limit, and a harvest chance that can be drawn.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "social/quest_file.h"
#include "social/quest_records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Quest q;
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (parse_quest(text, q) != nullptr) return 0;
  if (q.id < 0 || q.id > static_cast<int>(MAX_QUEST_ID)) std::abort();
  if (q.harvest_chance < 1) std::abort();
  for (const std::string* t : {&q.npc_name, &q.keyword, &q.offer_text, &q.complete_text, &q.npc_talk})
    if (t->size() > QUEST_LINE_LIMIT) std::abort();
  return 0;
}
