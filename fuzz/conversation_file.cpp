// Arbitrary conversation file text through the reader, the keyword lists and the writer.
// Nothing may crash or trip a sanitizer; every line read has its keywords in lower case,
// and what the writer makes of the table reads back into no more lines than it had.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "social/conversations.h"
#include "social/npc_reply.h"

namespace {

constexpr const char* PATH = "sdat/conversations/fuzz.txt";

bool has_upper(const std::string& text) {
  for (char c : text)
    if (std::isupper(static_cast<unsigned char>(c))) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<ConversationLine> lines;
  const int count = read_conversation_text(text, PATH, lines);
  int data_lines = 0;
  for (const ConversationLine& line : lines) {
    if (is_conversation_comment(line)) continue;
    ++data_lines;
    if (has_upper(line.keywords) || has_upper(line.npc) || line.file != PATH) std::abort();
  }
  if (data_lines != count) std::abort();
  convos.lines = lines;
  for (const ConversationLine& line : lines) {
    std::vector<std::string> keywords;
    convos.get_keywords(line.npc, keywords);
    highlight_keywords('g', line.reply, keywords);
  }
  std::vector<ConversationLine> reread;
  if (read_conversation_text(conversation_file_text(lines, PATH), PATH, reread) > count) std::abort();
  convos.lines.clear();
  return 0;
}
