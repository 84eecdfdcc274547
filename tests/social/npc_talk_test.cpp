// What a non-player character answers (its script, its conversation lines and their
// actions, its default reply, the questions every character answers, the lines shared by
// everyone) and how its lines reach the players: lead lines, questions, keywords to click.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "common/items/item_list.h"
#include "common/utils.h"
#include "social/npc_reply.h"
#include "social/npc_talk.h"
#include "tests/server/script_host_fixture.h"
#include "tests/social/speech_fixture.h"

namespace {

using Lines = std::deque<std::string>;

// Two steps are tried apart and together: get_npc_line picks the text a character answers with,
// and send_npc_reply turns such a text into lines for the clients. They share state on both sides,
// convo_topic on the character and prompt_pending on the player, so a question sent by one call
// changes which answers the next call finds. Slot 0 is Anna, bram() is the character, and
// lines(slot) reads what a player's client received.
class NpcReplies : public SpeechTest {};

// Each row is judged by the text get_npc_line returns, compared whole; that is why the PROMPT::
// prefix is still on the question here. TRIGGERSCRIPT has 13 characters, under the 15 its row
// speaks of, so it comes back as an ordinary answer.
TEST_F(NpcReplies, TheReplyToAKeyword) {
  const struct {
    const char* label;
    const char* said;
    const char* reply;
    // Rows that need no special state leave this empty; an empty std::function tests false, and
    // the loop then skips the call.
    std::function<void(Monster&, Player&)> setup = {};
  } cases[] = {
      {"its own line before the built-in question", "job", "I keep the ferry."},
      {"the first word, lower case, by its first four letters", "FERRYMAN please", "PROMPT::Do you want to cross the river?"},
      {"a keyword shorter than four letters compares whole", "hi there", "Hail, stranger."},
      {"a line that needs an item the player lacks is passed over", "bread", "No bread today."},
      {"... and answers when he carries it", "bread", "Ah, you carry bread.",
       [](Monster&, Player& p) { player_inventories[p.id].add(Item(0xc0), 1); }},
      {"an empty keyword of a list never matches", " ", "I cannot help you with that."},
      {"the keyword after an empty one still does", "b", "The list had a hole."},
      {"a script reply of fewer than 15 characters is text", "tune", "TRIGGERSCRIPT"},
      {"a completion of an unknown quest does not count", "quest", "No quest of mine."},
      {"a quest action speaks for itself", "start", ""},
      {"the replies shared by everyone", "HELLO", "Hail, stranger."},
      {"a name nobody gave", "name", "My name is unimportant at this time."},
      {"a named character", "name", "My name is Bram.", [](Monster& m, Player&) { m.named = true; }},
      {"a quest character", "name", "My name is Bram.", [](Monster& m, Player&) { m.quest_npc = true; }},
      {"the kind of creature", "job", "I am a human woman.", [](Monster& m, Player&) { m.name = "Wendel"; }},
      {"the game's time", "time", "The time is 7:05.", [](Monster& m, Player&) { m.name = "Wendel"; }},
      {"nothing matches", "weather", "I cannot help you with that."},
      {"the default reply before everything but its lines", "hello", "Ask the ferryman.",
       [](Monster& m, Player&) { m.default_reply = "Ask the ferryman."; }},
      {"... also before the built-in questions", "time", "Ask the ferryman.",
       [](Monster& m, Player&) { m.default_reply = "Ask the ferryman."; }},
      {"a character named * answers nothing else", "weather", "I cannot help you with that.",
       [](Monster& m, Player&) { m.name = "*"; }},
      {"its chat script answers", "Ask about boats", "You asked: Ask about boats",
       [](Monster& m, Player&) { m.chat_func = "bram_chat"; }},
      {"an empty script answer skips its conversation lines", "job", "I am a human woman.",
       [](Monster& m, Player&) { m.chat_func = "bram_chat"; }},
      {"a script that fails is an empty answer", "job", "I am a human woman.",
       [](Monster& m, Player&) { m.chat_func = "no_such_function"; }},
      {"after a question, the answer needs the question's keyword", "yes", "Then pay the toll.",
       [](Monster& m, Player& p) {
         // The topic is "ferry" cut to four letters, the form in which a matched keyword is kept,
         // and the flag says that its question is still open.
         m.convo_topic = "ferr";
         p.prompt_pending = true;
       }},
      {"... and nothing else answers meanwhile", "hello", "I cannot help you with that.",
       [](Monster& m, Player& p) {
         // With the same question open, "hello" gets the fallback, although the shared greeting
         // answers it in an earlier row.
         m.convo_topic = "ferr";
         p.prompt_pending = true;
       }},
  };
  // The time counts minutes: 7 * 60 + 5 is 425, which the "time" row expects to read as 7:05.
  world_time = 7 * 60 + 5;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Monster* m = bram();
    // Setups change Bram and Anna in place, so their changes are undone before each row; a default
    // reply left over would answer the rows after it. convo_topic is not reset, as the rows with
    // an open question set it themselves.
    m->name = "Bram";
    m->named = m->quest_npc = false;
    m->default_reply.clear();
    m->chat_func.clear();
    anna().prompt_pending = false;
    player_inventories[0].clear();
    if (c.setup) c.setup(*m, anna());
    // Read after the setup, because some rows rename him to "Wendel" or "*".
    const std::string name = m->name;
    EXPECT_EQ(c.reply, get_npc_line(0, c.said, m));
    EXPECT_EQ(name, bram()->name) << "the name is back after the pass as '*'";
  }
}

TEST_F(NpcReplies, AMatchedKeywordBecomesTheCharactersTopic) {
  EXPECT_EQ("PROMPT::Do you want to cross the river?", get_npc_line(0, "boats", bram()));
  EXPECT_EQ("boat", bram()->convo_topic);
  // The PROMPT:: prefix of the reply is what opens the question when it is sent. "Yes please" is
  // then reduced to its first word and answered from the lines under the topic "ferr".
  send_npc_reply(0, get_npc_line(0, "ferry", bram()), bram());
  EXPECT_TRUE(anna().prompt_pending);
  EXPECT_EQ("Then pay the toll.", get_npc_line(0, "Yes please", bram()));
  send_npc_reply(0, "Then pay the toll.", bram());
  EXPECT_FALSE(anna().prompt_pending) << "every line to him clears the question";
}

TEST_F(NpcReplies, AScriptReplyRunsTheScriptWithTheCharacterAndThePlayer) {
  // The script speaks to the player itself, so the returned text is empty and the words have to be
  // looked for at the client.
  EXPECT_EQ("", get_npc_line(0, "song", bram()));
  EXPECT_EQ((Lines{text({'M', ' ', 'B', 'r', 'a', 'm', ':', ' ', GOOD}) + "La la la, over the water."}), lines(0));
}

// A text is split at "::": the part before the first becomes a lead line of its own, the next part
// is spoken, and whatever follows a second "::" is not sent. PROMPT is removed instead of shown as
// a lead, and "Bye!" brings an extra "V" line.
TEST_F(NpcReplies, LinesToOnePlayer) {
  const std::string said = "M Bram: " + std::string(1, GOOD);
  // Stands before a clickable keyword; after the word comes GOOD again, the character that also
  // begins the speech.
  const std::string k = "\x16";
  const std::string g(1, GOOD);
  const struct {
    const char* text;
    Lines got;
  } cases[] = {
      {"Hello there, say hi.", {said + k + "Hello" + g + " there, say " + k + "hi" + g + "."}},
      {"The Ferryman::Wait for the boat:: dropped", {"M \x17The Ferryman ", said + "Wait for the " + k + "boat" + g}},
      {"Someone shouts!::", {"M \x17Someone shouts! "}},
      {"PROMPT::Cross now?", {said + "Cross now?"}},
      {"Bye!", {said + k + "Bye" + g + "!", "V"}},
      {"shello hellos", {said + "shello hellos"}},
  };
  for (const auto& c : cases) {
    send_npc_reply(0, c.text, bram());
    EXPECT_EQ(c.got, lines(0)) << c.text;
  }
  anna().map_level = 2;
  send_npc_reply(0, "Hello", bram());
  EXPECT_EQ(Lines{}, lines(0)) << "only on the character's level";
  // No expectation follows these two: an empty text and a missing character only have to be
  // survived.
  send_npc_reply(0, "", bram());
  send_npc_reply(0, "Hello", nullptr);
}

TEST_F(NpcReplies, LinesToEveryoneWhoCanSeeTheCharacter) {
  join(1, "Bea", ANNA_X, ANNA_Y + 1);
  // The sight is asked of a player already in the table, hence the join before the move. Counted
  // from ANNA_X + 1, sight + 3 still hears and sight + 4 does not; Dot stands near but on another
  // level.
  move(1, ANNA_X + 1 + player_table[1].get_sight() + 3, ANNA_Y);
  join(2, "Cal", ANNA_X, ANNA_Y - 1);
  move(2, ANNA_X + 1 + player_table[2].get_sight() + 4, ANNA_Y);
  join(3, "Dot", ANNA_X, ANNA_Y + 2).map_level = 2;
  for (int i = 1; i < 4; ++i) lines(i);
  send_npc_reply(-1, "Leaving now!", bram());
  const Lines heard{"M Bram: " + std::string(1, GOOD) + "Leaving now!"};
  EXPECT_EQ(heard, lines(0));
  EXPECT_EQ(heard, lines(1));
  EXPECT_EQ(Lines{}, lines(2));
  EXPECT_EQ(Lines{}, lines(3));
  EXPECT_EQ(std::string::npos, log().find("Bram says")) << "only a ring's speech is logged";
}

// Only whole words are marked, a repeated keyword does not mark twice, and "boat" inside an
// already marked "ferry boat" stays as it is. The shown word is spelled as the keyword, apart from
// a leading capital: HELLO with the keyword "hello" becomes Hello.
TEST_F(NpcReplies, HighlightingKeepsTheCapitalOfASentencesFirstWord) {
  // The second mark closes a keyword and belongs to the letter 'e' passed as the first argument
  // below.
  const std::string k = "\x16", e = "\x13";
  const struct {
    const char* text;
    std::vector<std::string> keywords;
    std::string shown;
  } cases[] = {
      {"hello world", {}, "hello world"},
      {"Hello world", {"hello"}, k + "Hello" + e + " world"},
      {"HELLO world", {"hello"}, k + "Hello" + e + " world"},
      {"say Hello", {"Hello"}, "say " + k + "Hello" + e},
      {"the boat, the boat!", {"boat", "boat"}, "the " + k + "boat" + e + ", the " + k + "boat" + e + "!"},
      {"boats and sailboat", {"boat"}, "boats and sailboat"},
      {"a b", {"", "b"}, "a " + k + "b" + e},
      {"ferry boat", {"ferry boat", "boat"}, k + "ferry boat" + e},
  };
  for (const auto& c : cases) EXPECT_EQ(c.shown, highlight_keywords('e', c.text, c.keywords)) << c.text;
}

TEST_F(NpcReplies, ScriptsSpeakForCharactersAndSeeTheTable) {
  const std::string id = std::to_string(bram_);
  // The call returns nothing to the script, hence "nil"; its effect is seen in the client's lines.
  EXPECT_EQ("nil", run_lua_chunk("return send_npc_reply(0, 'Hello from the script', get_monster_ptr(" + id + "))"));
  EXPECT_EQ((Lines{"M Bram: " + std::string(1, GOOD) + "\x16Hello" + std::string(1, GOOD) + " from the script"}),
            lines(0));
  EXPECT_EQ("Conversations", run_lua_chunk("return tolua.type(convos)"));
}

}  // namespace
