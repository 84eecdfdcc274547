#pragma once
// Speech inside the test process, on a copy of the bundled world: the town loaded, players
// put in the game on its squares with a client each, the conversation folder holding the
// test's own files, the bundled scripts and the test's script loaded. Bram, a woman of the
// town who keeps the ferry, stands beside Anna's square.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "server/script_host.h"
#include "social/conversations.h"
#include "tests/actions/actions_fixture.h"
#include "tests/saved_global.h"
#include "tests/server/script_host_fixture.h"
#include "world/creatures/lookups.h"

class SpeechTest : public ActionsTest {
 protected:
  static constexpr int ANNA_X = 10, ANNA_Y = 20;
  static constexpr int WOMAN = 0x203;  // a good creature: its lines are sky blue (18)
  static constexpr char GOOD = 18;

  void SetUp() override {
    ActionsTest::SetUp();
    if (HasFatalFailure()) return;
    namespace fs = std::filesystem;
    fs::remove_all("sdat/conversations");
    fs::create_directories("sdat/conversations");
    spit("sdat/conversations/ferry.txt", CONVERSATIONS);
    spit("scripts/zz_speech_test.lua", SCRIPT);
    init_scripts();
    convos.load();
    join(0, "Anna", ANNA_X, ANNA_Y);
    bram_ = spawn(WOMAN, ANNA_X + 1, ANNA_Y)->id;
    Monster* b = bram();
    b->name = "Bram";
    b->talk_line = "Ferry! Ferry!";
    lines(0);
  }

  Monster* bram() { return get_monster_ptr(bram_); }
  Player& anna() { return player_table[0]; }
  static std::string text(std::initializer_list<char> bytes) { return std::string(bytes); }

  static constexpr const char* CONVERSATIONS =
      "# The ferry\n"
      "*\t0\thello,hi\tHail, stranger.\n"
      "*\t0\tbye\tBye!\n"
      "bram\t0\tjob\tI keep the ferry.\n"
      "bram\t0\tferry,boat\tPROMPT::Do you want to cross the river?\n"
      "bram\t0\tferr-yes\tThen pay the toll.\n"
      "bram\t0\tferr-no\tAnother time, then.\n"
      "bram\tc0\tbread\tAh, you carry bread.\n"
      "bram\t0\tbread\tNo bread today.\n"
      "bram\t0\ta,,b\tThe list had a hole.\n"
      "bram\t0\tsong\tTRIGGERSCRIPT bram_song\n"
      "bram\t0\ttune\tTRIGGERSCRIPT\n"
      "bram\t0\tquest\tCOMPLETEQUEST 7\n"
      "bram\t0\tquest\tNo quest of mine.\n"
      "bram\t0\tstart\tTRIGGERQUEST 3\n";
  static constexpr const char* SCRIPT = R"(
function bram_chat(npc, word, text)
  if word == "ask" then return "You asked: " .. text end
  return ""
end
function bram_song(npc, id)
  send_npc_reply(id, "La la la, over the water.", npc)
end
)";

  ScriptStateGuard state_;
  SavedGlobal<std::vector<ConversationLine>> table_{convos.lines};
  SavedGlobal<int> world_time_{world_time};
  int bram_ = -1;
};
