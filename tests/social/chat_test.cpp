// Who hears what a player says, and in which words: the channels, the trade words, gags
// and jail, ignoring, the slur of a drunk and the growl of a werewolf, a possessed
// creature's voice, words to a non-player character and a dungeon master teaching one.
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <functional>
#include <string>

#include "services/staff_lists.h"
#include "social/chat.h"
#include "social/chat_text.h"
#include "tests/server/script_host_fixture.h"
#include "tests/social/speech_fixture.h"
#include "world/creatures/health.h"

namespace {

using Lines = std::deque<std::string>;
using Heard = std::array<Lines, 4>;  // Anna, Bea, Cal, Dot

// Anna speaks; Bea stands 5 squares from her, Cal 6, Dot on another level.
class Chat : public SpeechTest {
 protected:
  // Anna is the speaker in slot 0, and the three listeners take slots 1 to 3, the order in which
  // every expected Heard is written. Bea and Cal stand either side of the limit of near speech: 5
  // squares is heard, 6 is not.
  void SetUp() override {
    SpeechTest::SetUp();
    // A fatal failure in the base set-up only returns from that function, so without this check
    // the joins would go on in a half-made world.
    if (HasFatalFailure()) return;
    join(1, "Bea", ANNA_X + 5, ANNA_Y);
    join(2, "Cal", ANNA_X + 6, ANNA_Y);
    // Dot is 3 squares away, well within earshot by distance, so only the level keeps near speech
    // from her.
    join(3, "Dot", ANNA_X, ANNA_Y + 3).map_level = 2;
    // Takes the lines that joining produced, so that the first comparison of a test sees only what
    // its own speech caused.
    heard();
  }
  // Reading a player's lines also takes them, so each call returns what came since the last one. A
  // test must call it once for each speech it checks, or the lines spill into the next comparison.
  Heard heard() { return {lines(0), lines(1), lines(2), lines(3)}; }
  std::string chat_log() { return slurp("chat.txt"); }

  SavedGlobal<StaffLists> staff_{staff_lists};
};

// The colour is added as a char, so it becomes one raw byte and not digits: said("McAnna: ", 17,
// "hello") is "McAnna: ", the byte 0x11, then "hello".
std::string said(const std::string& head, char colour, const std::string& text) { return head + colour + text; }

// Each row starts from the same plain state, applies its own setup, lets Anna speak once and
// compares the lines of all four players exactly, so an extra line to anyone fails as surely as a
// missing one.
TEST_F(Chat, WhoHearsWhat) {
  // Each kind of speech has its own colour byte, so a line sent as the wrong kind fails on its
  // colour as well as on its tag.
  const std::string local = said("McAnna: ", 17, "hello");
  const std::string trade = said("McAnna (trade): ", 26, "fs sword");
  const std::string global = said("McAnna (global): ", 20, "hi");
  const std::string party = said("McAnna (party): ", 21, "hi");
  const std::string gagged = "M You are gagged! No one can hear you.";
  const std::string jailed = "M You in jail! No one can hear you.";
  // The head is that of near speech although the row speaks on 'T': the growl replaces the channel
  // as well as the words.
  const std::string growl = said("McAnna: ", 17, "Grrrrrrr grrrrrrr!");
  const std::string growling = "M All you are capable of doing is growling incessantly!";
  const struct {
    const char* label;
    char channel;
    const char* text;
    Heard heard;
    // Left empty by rows that need no change; calling an empty std::function throws, hence the
    // test before the call below.
    std::function<void()> setup = {};
  } cases[] = {
      {"near speech reaches 5 squares on the level", 'L', "hello", {{{local}, {local}, {}, {}}}},
      {"a listener still loading hears nothing", 'L', "hello", {{{local}, {}, {}, {}}},
       [] { player_table[1].entered = false; }},
      {"trade words go to the trade channel", 'L', "fs sword", {{{trade}, {trade}, {trade}, {trade}}}},
      {"... from any channel, in any case", 'P', "wtB bread",
       {{{said("McAnna (trade): ", 26, "wtB bread")}, {said("McAnna (trade): ", 26, "wtB bread")}, {}, {}}},
       [] { player_table[2].trade_chat = player_table[3].trade_chat = false; }},
      {"global speech to those who listen", 'T', "hi", {{{global}, {}, {global}, {global}}},
       [] { player_table[1].global_chat = false; }},
      {"an ignored account is not heard on global", 'T', "hi", {{{global}, {}, {global}, {global}}},
       [] { player_table[1].ignore_list = {"account0"}; }},
      {"... nor on trade", 'L', "fs sword", {{{trade}, {}, {trade}, {trade}}},
       [] { player_table[1].ignore_list = {"account0"}; }},
      {"... but near", 'L', "hello", {{{local}, {local}, {}, {}}}, [] { player_table[1].ignore_list = {"account0"}; }},
      {"a game master cannot be ignored", 'T', "hi", {{{global}, {global}, {global}, {global}}},
       [] {
         // The same ignore list silences Anna in the earlier global row. The staff list holds the
         // account name, not the character's, and being on it outweighs the listener's list.
         player_table[1].ignore_list = {"account0"};
         staff_lists.gm_names.insert("account0");
       }},
      {"nor a dungeon master", 'T', "hi", {{{global}, {global}, {global}, {global}}},
       [] {
         // The ignore list belongs to the listener in slot 1, the flag to the speaker in slot 0.
         player_table[1].ignore_list = {"account0"};
         player_table[0].dm = true;
       }},
      {"party speech reaches the party anywhere", 'P', "hi", {{{party}, {}, {party}, {}}},
       [] { player_table[0].party = player_table[2].party = 12; }},
      {"party speech without a party", 'P', "hi",
       {{{party, "M You are not in a party - no one can hear you."}, {}, {}, {}}}},
      {"clan speech names the clan", 'C', "hi", {{{said("McAnna (clan Oak): ", 25, "hi")}, {}, {}, {}}},
       [] { player_table[0].clan = "Oak"; }},
      {"gagged, trade is refused", 'L', "fs sword", {{{gagged}, {}, {}, {}}},
       [] { player_table[0].set_health(HN_GAGGED, 100); }},
      {"gagged, near speech is heard", 'L', "hello", {{{local}, {local}, {}, {}}},
       [] { player_table[0].set_health(HN_GAGGED, 100); }},
      {"jailed, global is refused", 'T', "hi", {{{jailed}, {}, {}, {}}},
       [] { player_table[0].set_health(HN_JAILED, 100); }},
      {"a werewolf growls near, whatever the channel", 'T', "hello world", {{{growling, growl}, {growl}, {}, {}}},
       [] { player_table[0].set_health(HN_WEREWOLF_FORM, 100); }},
      {"... but keeps his words for his party", 'P', "hello world",
       {{{said("McAnna (party): ", 21, "hello world")}, {said("McAnna (party): ", 21, "hello world")}, {}, {}}},
       [] {
         // Bea is also near enough to hear a growl, so her receiving the plain party line shows
         // that the words were neither changed nor sent as near speech.
         player_table[0].set_health(HN_WEREWOLF_FORM, 100);
         player_table[0].party = player_table[1].party = 12;
       }},
      {"a dead werewolf speaks", 'L', "hello", {{{local}, {local}, {}, {}}},
       [] {
         // The form is still set; having no hit points is what gives the words back.
         player_table[0].set_health(HN_WEREWOLF_FORM, 100);
         player_table[0].hp = 0;
       }},
      {"a drunk slurs", 'L', "Yes sir, a kiss. Stop!",
       {{{said("McAnna: ", 17, "Yesh shir, a kish. Shtop!")}, {said("McAnna: ", 17, "Yesh shir, a kish. Shtop!")}, {}, {}}},
       [] { player_table[0].set_health(HN_DRUNK, 100); }},
      {"... unless drink does not touch him", 'L', "Yes sir",
       {{{said("McAnna: ", 17, "Yes sir")}, {said("McAnna: ", 17, "Yes sir")}, {}, {}}},
       [] {
         // Without the perk "Yes sir" would come out as "Yesh shir", as in the row above, where a
         // double s also becomes a single sh: "kiss" turns into "kish".
         player_table[0].set_health(HN_DRUNK, 100);
         player_table[0].perks[PERK_DRUNKEN_IMMUNITY] = true;
       }},
      {"a byte above 126 says nothing", 'L', "caf\xe9", {{{}, {}, {}, {}}}},
      {"nor does an empty line", 'L', "", {{{}, {}, {}, {}}}},
  };
  // The rows share one world and do not undo their setup, so everything a setup may change is put
  // back here first. A new row that touches another field must have it reset here too, or it leaks
  // into the rows after it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    for (int i = 0; i < 4; ++i) {
      Player& p = player_table[i];
      p.entered = true;
      p.global_chat = p.trade_chat = true;
      p.ignore_list.clear();
      // -1 stands for no party; the party rows give the same number, 12, to those who should hear
      // each other.
      p.party = -1;
      p.clan.clear();
      p.dm = false;
      p.hp = 20;
      p.reset_health();
      p.perks[PERK_DRUNKEN_IMMUNITY] = false;
    }
    // A global list and not a player's field, so it is cleared once, outside the loop over
    // players.
    staff_lists.gm_names.clear();
    if (c.setup) c.setup();
    // The last argument is the id of the creature spoken to; 0 means that the words are for
    // whoever can hear them.
    chat(0, c.text, c.channel, 0);
    EXPECT_EQ(c.heard, heard());
  }
}

TEST_F(Chat, TheChatLogHoldsWhatIsSaidToPlayers) {
  player_table[0].party = 12;
  chat(0, "hello", 'L', 0);
  chat(0, "hi all", 'T', 0);
  chat(0, "hi friends", 'P', 0);
  // Same speaker and channel as the first line; only the creature's id differs, and that alone
  // keeps the words out of the log.
  chat(0, "job", 'L', bram_);
  const std::string log = chat_log();
  EXPECT_NE(std::string::npos, log.find("Anna: hello\n")) << log;
  EXPECT_NE(std::string::npos, log.find("Anna (global): hi all\n")) << log;
  // The party number is written in hexadecimal, so 12 appears as c.
  EXPECT_NE(std::string::npos, log.find("Anna (party=c): hi friends\n")) << log;
  EXPECT_EQ(std::string::npos, log.find("job")) << "words to a character are not logged";
}

TEST_F(Chat, NearSpeechRunsTheLocalChatHook) {
  // The hook leaves what it got in a Lua global, which a later chunk can return; "nil" here means
  // that the definition ran without an error.
  ASSERT_EQ("nil", run_lua_chunk(
                       "function local_chat(id, text) heard_here = get_player_ptr(id, false).name .. ': ' .. text end"));
  // Trade words said on 'L' leave near speech, so the hook must not run. This has to come before
  // "hello", while heard_here is still nil.
  chat(0, "fs sword", 'L', 0);
  EXPECT_EQ("nil", run_lua_chunk("return heard_here"));
  chat(0, "hello", 'L', 0);
  EXPECT_EQ("Anna: hello", run_lua_chunk("return heard_here"));
}

TEST_F(Chat, APossessedCreatureSpeaksForTheStaffMember) {
  // From here Anna's words go out under Bram's name, as an "M" line in his colour, while the log
  // keeps both names so that the speaker can be traced.
  player_table[0].possessed_id = bram_;
  chat(0, "Boo!", 'L', 0);
  const std::string boo = said("M Bram: ", GOOD, "Boo!");
  EXPECT_EQ((Heard{{{boo}, {boo}, {}, {}}}), heard());
  EXPECT_NE(std::string::npos, chat_log().find("Bram (Anna): Boo!\n"));
  // No creature has this id. The speech is dropped and does not fall back to Anna's own voice,
  // even on the global channel.
  player_table[0].possessed_id = 29999;
  chat(0, "Boo!", 'T', 0);
  EXPECT_EQ((Heard{{{}, {}, {}, {}}}), heard()) << "a creature that is gone says nothing";
}

TEST_F(Chat, WordsToACharacterNearbyAreHeardByTheSpeakerAlone) {
  const std::string echo = said("McAnna: ", 17, "job");
  // The byte 0x16 marks the keyword and GOOD returns to the creature's colour. The literal is
  // split after \x16 because a hex escape takes in every hex digit that follows, and the "fe" of
  // "ferry" would be read as part of it.
  const std::string answer = said("M Bram: ", GOOD, "I keep the \x16" "ferry" + std::string(1, GOOD) + ".");
  const struct {
    const char* label;
    Heard heard;
    std::function<void(Monster&, Player&)> setup = {};
  } cases[] = {
      {"beside him", {{{echo, answer}, {}, {}, {}}}},
      {"9 squares away", {{{echo, answer}, {}, {}, {}}}, [](Monster& m, Player&) { m.x = ANNA_X + 9; }},
      {"12 squares away", {{{echo}, {}, {}, {}}}, [](Monster& m, Player&) { m.x = ANNA_X + 12; }},
      {"on another level", {{{echo}, {}, {}, {}}}, [](Monster& m, Player&) { m.map_level = 2; }},
      {"with nothing to say", {{{echo}, {}, {}, {}}}, [](Monster& m, Player&) { m.talk_line.clear(); }},
      {"a quest's target talks all the same", {{{echo, answer}, {}, {}, {}}},
       [](Monster& m, Player&) {
         // The row above shows that an empty talk line alone means silence, so the answer here
         // comes from the quest flag.
         m.talk_line.clear();
         m.quest_target = true;
       }},
      {"someone's creature", {{{echo}, {}, {}, {}}}, [](Monster& m, Player&) { m.owner_id = 1; }},
      {"the dead", {{{echo}, {}, {}, {}}}, [](Monster&, Player& p) { p.hp = 0; }},
      {"gagged", {{{echo, answer}, {}, {}, {}}}, [](Monster&, Player& p) { p.set_health(HN_GAGGED, 100); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Monster& m = *bram();
    m.x = ANNA_X + 1;
    m.map_level = TOWN;
    // Only its not being empty matters here: the answer to "job" comes from the conversations, not
    // from this text.
    m.talk_line = "Ferry!";
    m.quest_target = false;
    m.owner_id = -1;
    // An answer sets this to 30, so without the reset a silent row after an answered one would
    // still find 30.
    m.talk_countdown = 0;
    anna().hp = 20;
    anna().reset_health();
    if (c.setup) c.setup(m, anna());
    chat(0, "job", 'L', bram_);
    EXPECT_EQ(c.heard, heard());
    // Two lines to Anna are her echo and the answer, which give 30; the echo alone must leave 0.
    EXPECT_EQ(c.heard[0].size() == 2 ? 30 : 0, bram()->talk_countdown) << "an answer makes it stand still";
  }
  // Bea stands within earshot yet gets nothing: words aimed at a missing creature stay with the
  // speaker and do not turn into near speech.
  chat(0, "job", 'L', 29999);
  EXPECT_EQ((Heard{{{echo}, {}, {}, {}}}), heard()) << "nobody of that id";
}

TEST_F(Chat, ADungeonMasterTeachesACharacterAKeyword) {
  anna().dm = true;
  // The keywords stand before the colon, parted by commas, and share one reply. Each is confirmed
  // in a line of its own, but the file gains a single line for both.
  chat(0, "#hello,hi:Greetings traveller", 'L', bram_);
  const std::string k = "\x16", g(1, GOOD);
  EXPECT_EQ((Heard{{{said("McAnna: ", 17, "#hello,hi:Greetings traveller"),
                     said("M Bram: ", GOOD, "You just added keyword [" + k + "hello" + g + "] to my conversations."),
                     said("M Bram: ", GOOD, "You just added keyword [" + k + "hi" + g + "] to my conversations.")},
                    {},
                    {},
                    {}}}),
            heard());
  const std::string file = slurp("sdat/conversations/ferry.txt");
  EXPECT_EQ(std::string(CONVERSATIONS) + "bram\t0\thello,hi\tGreetings traveller\n", file);
  // Copied before load() refills the list, to show that what was taught in memory and what is read
  // back from the file agree, order included.
  const std::vector<ConversationLine> taught = convos.lines;
  convos.load();
  // Fatal, because the loop below uses one size to index both lists.
  ASSERT_EQ(taught.size(), convos.lines.size());
  for (size_t i = 0; i < taught.size(); ++i) {
    EXPECT_EQ(taught[i].npc, convos.lines[i].npc);
    EXPECT_EQ(taught[i].keywords, convos.lines[i].keywords);
    EXPECT_EQ(taught[i].reply, convos.lines[i].reply);
  }
  anna().dm = false;
  chat(0, "Hi there", 'L', bram_);
  // "Hi" matches the keyword "hi" whatever the case. The echo comes first, so the answer is the
  // last line.
  EXPECT_EQ(said("M Bram: ", GOOD, "Greetings traveller"), heard()[0].back()) << "its own line before everyone's";

  anna().dm = true;
  // No colon, and a colon with nothing after it, are both refused; the exact comparison also rules
  // out a confirmation.
  for (const char* wrong : {"#hello", "#hello:"}) {
    chat(0, wrong, 'L', bram_);
    EXPECT_EQ((Lines{said("McAnna: ", 17, wrong), "M wrong format: try #keyword:reply text after the colon"}),
              heard()[0]);
  }
}

TEST_F(Chat, GrowlsAndTradeWords) {
  const struct {
    const char* text;
    const char* growl;
  } growls[] = {{"hello world", "Grrrrrrr grrrrrrr!"}, {"a  b", "Grrr grrr!"}, {"   ", "Grr!"}, {"x", "Grrr!"}};
  // A word of n letters becomes a g and n + 2 r's, so "hello" gets 7 and "x" gets 3. A run of
  // blanks counts as one gap, and a text without words still gives "Grr!".
  for (const auto& g : growls) EXPECT_EQ(g.growl, growled(g.text)) << g.text;
  // The words count at the start of the text and in any case; "wtbx" shows that nothing has to end
  // the word.
  for (const char* trade : {"FS sword", "fs", "Wtb", "wtbx"}) EXPECT_TRUE(is_trade_text(trade)) << trade;
  // Too short, broken by a blank, or not at the start: none of these may send a line to the trade
  // channel.
  for (const char* other : {"F", "f s", "WT", "hi fs"}) EXPECT_FALSE(is_trade_text(other)) << other;
}

}  // namespace
