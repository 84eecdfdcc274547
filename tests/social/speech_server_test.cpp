// Speech on the real server, as players meet it: near speech and who hears it, the chat log
// and the local_chat hook, the bytes a line may hold, words to a character beside the
// speaker or out of his reach, a dungeon master teaching a character a keyword, a
// character with a chat script, and a character's call heard across a ring. The test's
// copy of the town has no spawners; its script places the characters.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>

#include "tests/common/temp_dir.h"
#include "tests/server/scripted_players.h"

namespace {

using scripted::Lines;
using scripted::starts_with;
using scripted::words;
using scripted::ScriptedPlayers;

// The script and the tests talk through key files: note() writes a value and var() reads it. Ann's
// villagers stand on fixed squares: Bram beside (10, 20), Wendel 12 squares from it, Odo on
// another level; Mirela belongs to the town and is only looked up. Dot's bookie waits until she is
// on level 4, because her first login is not there yet. A chat function that returns an empty
// string has no answer of its own.
const char* const SCRIPT = R"(
local function note(key, value) vars:set_key_in_file(key, tostring(value)) end

local function villager(name, x, y, level)
  local m = spawn_at(0x203, x, y, level, false)
  m:set_name(name)
  m.immobile = true
  m.talk_line = "Good day."
  return m
end

-- Each character logs in twice (made, then placed): its creatures come once.
local placed = {}
-- What ails a few of them, for long enough.
local ailments = { Wil = HN_WEREWOLF_FORM, Dru = HN_DRUNK, Gus = HN_GAGGED }

function post_login(id)
  local p = get_player_ptr(id, false)
  if ailments[p.name] then set_health(id, ailments[p.name], 10000) end
  if placed[p.name] then return end
  if p.name == "Ann" then
    placed.Ann = true
    note("near", villager("Bram", 11, 20, 1).id)
    note("far", villager("Wendel", 22, 20, 1).id)
    note("elsewhere", villager("Odo", 34, 12, 0).id)
    local mirela = get_sent_ptr_xyz(25, 11, 1)
    if mirela then note("mirela", mirela.id) end
  elseif p.name == "Dot" and p.map_level == 4 then
    placed.Dot = true
    local bookie = villager("Bookie", 3, 9, 4)
    bookie.chat_func = "bookie_chat"
    note("bookie", bookie.id)
  end
end

function bookie_chat(npc, word, text)
  if word == "bets" then
    send_npc_reply(-1, "Place your bets!", npc)
    return "Good luck."
  end
  return ""
end

function local_chat(id, text) note("local_chat", string.len(text)) end
)";

// The sizes are compared first, because the unsigned subtraction would wrap round for a text
// shorter than the ending.
bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Only what players say and what characters answer: no emote marks, no view lines, no
// notices of players coming and going.
Lines speech(const Lines& lines) {
  // Kept are "Mc" lines and "M " lines, except those whose text starts with the byte 0x17 or ends
  // in " the game."; the size is tested before the third character is read. A bare "V" is let
  // through as well, and as no test expects one, it would show up as a mismatch.
  Lines out;
  for (const std::string& l : lines)
    if (starts_with(l, "Mc") || (starts_with(l, "M ") && l.size() > 2 && l[2] != '\x17' && !ends_with(l, " the game.")) ||
        l == "V")
      out.push_back(l);
  return out;
}

// The colour is a single byte between the head and the text: 17 for near speech, 26 for trade.
std::string said(const std::string& head, char colour, const std::string& text) { return head + colour + text; }
// Words to a character carry its id between two 0x1f bytes: for id 105 and "job" the line is T,
// 0x1f, 105, 0x1f, job.
std::string to(int id, const std::string& words) { return "T\x1f" + std::to_string(id) + "\x1f" + words; }

// says() sends a line and returns the speech that came with it, while hears() sends nothing of its
// own and collects what has arrived. Tests therefore also call hears() and ignore the result, to
// empty a client before the line that matters.
class SpeechServer : public ScriptedPlayers {
 protected:
  // All changes to the world's files come before start(), so that the server loads them. The keys
  // given to use_script are the six that the script notes.
  void SetUp() override {
    use_script("zz_speech_test.lua", SCRIPT, {"near", "far", "elsewhere", "mirela", "bookie", "local_chat"});
    server_.remove_spawners(1);
    // No quest giver or townsman of the town walks onto the squares the test's characters
    // are placed on.
    server_.remove_file("sdat/npcs.txt");
    std::filesystem::remove_all(server_.path("quests"));
    // The yard is a ring in this copy: what is called there reaches all of it.
    std::string yard = slurp(server_.path("smaps/lvl004.fea"));
    spit(server_.path("smaps/lvl004.fea"), yard + "T 30 1 1 0 0 0 0\n");
    std::string dms = slurp(server_.path("sdat/dms.txt"));
    // tester5 is the account that Eve enters with, which makes her the dungeon master of these
    // tests.
    spit(server_.path("sdat/dms.txt"), dms + "tester5\n");
    start();
  }
  // A character on a level other than the town.
  TestClient& enter_on(const std::string& name, int account, int level, int x, int y) {
    clients_[name] = enter_on_level(server_, name, account, level, x, y);
    TestClient& c = *clients_[name];
    // The client has to report itself ready before it takes part; the empty exchange then clears
    // what arrived on entry.
    c.send("+");
    exchange(name, "");
    return c;
  }
  Lines says(const std::string& name, const std::string& line) { return speech(exchange(name, line)); }
  Lines hears(const std::string& name) { return speech(exchange(name, "")); }
};

// Ann stands at x 10, so Bea at 15 is just within the five squares and Cal at 16 just outside. Dot
// is on another level.
TEST_F(SpeechServer, NearSpeechIsHeardFiveSquaresAroundOnTheLevel) {
  EXPECT_TRUE(server_.wait_for_log(" conversation lines loaded."));
  enter("Ann", 1, 10, 20);
  enter("Bea", 2, 15, 20);
  enter("Cal", 3, 16, 20);
  enter_on("Dot", 4, 4, 2, 9);
  hears("Bea");
  hears("Cal");
  const Lines hello{said("McAnn: ", 17, "hello")};
  EXPECT_EQ(hello, says("Ann", "T hello"));
  EXPECT_EQ(hello, hears("Bea"));
  EXPECT_EQ(Lines{}, hears("Cal"));
  EXPECT_EQ(Lines{}, hears("Dot"));
  EXPECT_NE(std::string::npos, slurp(server_.path("chat.txt")).find("Ann: hello\n"));
  // The hook notes the length of the text, 5 for "hello", so it is given the words without name or
  // colour byte. It has to be read before the next spoken line overwrites it.
  EXPECT_EQ(5, var("local_chat"));

  // A byte above 127 loses the whole line, while a control byte is merely taken out of it. The
  // second literal is split because the b after \x07 would be read as a hex digit.
  EXPECT_EQ(Lines{}, says("Ann", "T caf\xe9"));
  EXPECT_EQ(Lines{said("McAnn: ", 17, "ab")}, says("Ann", "T a\x07" "b"));
  EXPECT_EQ(Lines{said("McAnn: ", 17, "ab")}, hears("Bea"));
  // A line that begins with "fs" is sent as trade, which has no bounds of distance or level: Cal
  // and Dot, who missed "hello", both receive it.
  EXPECT_EQ((Lines{said("McAnn (trade): ", 26, "fs sword")}), says("Ann", "T fs sword"));
  EXPECT_EQ((Lines{said("McAnn (trade): ", 26, "fs sword")}), hears("Cal"));
  EXPECT_EQ((Lines{said("McAnn (trade): ", 26, "fs sword")}), hears("Dot"));
}

// The ailments are given by name when a character logs in, so Wil, Dru and Gus must keep these
// names. All four stand within three squares, so distance never explains a silence.
TEST_F(SpeechServer, AWerewolfGrowlsADrunkSlursAndTheGaggedTradeInVain) {
  enter("Ann", 1, 13, 20);
  enter("Dru", 2, 11, 20);
  enter("Gus", 3, 12, 20);
  // A werewolf's emote is a growl too, which no mark survives: he only speaks.
  clients_["Wil"] = enter_at(server_, "Wil", 4, 10, 20);
  clients_["Wil"]->send("+");
  hears("Ann");
  // exchange() cannot be used for Wil, so his line is sent directly and read up to his own growl;
  // the private notice must be among the lines before it.
  clients_["Wil"]->send("T hello world");
  const Lines wil = clients_["Wil"]->receive_until(said("McWil: ", 17, "Grrrrrrr grrrrrrr!"));
  EXPECT_NE(wil.end(), std::find(wil.begin(), wil.end(), "M All you are capable of doing is growling incessantly!"));
  EXPECT_EQ(Lines{said("McWil: ", 17, "Grrrrrrr grrrrrrr!")}, hears("Ann"));
  hears("Dru");
  // Each s becomes sh, a double s only one, and the capital is kept: "kiss" turns into "kish" and
  // "Stop" into "Shtop".
  EXPECT_EQ(Lines{said("McDru: ", 17, "Yesh shir, a kish. Shtop!")}, says("Dru", "T Yes sir, a kiss. Stop!"));
  EXPECT_EQ(Lines{said("McDru: ", 17, "Yesh shir, a kish. Shtop!")}, hears("Ann"));
  hears("Gus");
  // The gag stops the trade line with a notice to Gus alone, but the near speech after it still
  // gets through.
  EXPECT_EQ(Lines{"M You are gagged! No one can hear you."}, says("Gus", "T fs sword"));
  EXPECT_EQ(Lines{said("McGus: ", 17, "hush")}, says("Gus", "T hush"));
  EXPECT_EQ(Lines{said("McGus: ", 17, "hush")}, hears("Ann")) << "a gag keeps near speech";
}

TEST_F(SpeechServer, WordsToACharacterWithinReachAreAnsweredToTheSpeakerAlone) {
  enter("Ann", 1, 10, 20);
  enter("Bea", 2, 13, 20);
  hears("Bea");
  const int near = var("near");
  // A creature's id is 100 or more; this stops the test early when the script has noted none.
  ASSERT_GE(near, 100);
  // The byte 0x12, 18, is the colour that a good creature speaks in.
  const std::string bram = "M Bram: \x12";
  EXPECT_EQ((Lines{said("McAnn: ", 17, "job"), bram + "I am a human woman."}), says("Ann", to(near, "job")));
  EXPECT_EQ((Lines{said("McAnn: ", 17, "name please"), bram + "My name is Bram."}),
            says("Ann", to(near, "name please")));
  // The hour depends on when the test runs, so only the beginning of the answer is compared.
  const Lines time = says("Ann", to(near, "time"));
  ASSERT_EQ(2u, time.size());
  EXPECT_TRUE(starts_with(time[1], bram + "The time is ")) << time[1];
  EXPECT_EQ(Lines{}, hears("Bea")) << "words to a character are heard by the speaker alone";
  // Out of reach, the speaker still sees her own words, but no answer and no error follow.
  EXPECT_EQ((Lines{said("McAnn: ", 17, "job")}), says("Ann", to(var("far"), "job"))) << "12 squares away";
  EXPECT_EQ((Lines{said("McAnn: ", 17, "job")}), says("Ann", to(var("elsewhere"), "job"))) << "on another level";
  // Unlike near speech to everyone, words to a character are not written to the chat log.
  EXPECT_EQ(std::string::npos, slurp(server_.path("chat.txt")).find("job"));
}

TEST_F(SpeechServer, ADungeonMasterTeachesACharacterWhoAnswersEveryoneSo) {
  enter("Ann", 1, 10, 20);
  enter("Eve", 5, 12, 20);
  const std::string id = std::to_string(var("near"));
  // These two bytes colour a keyword inside an answer and switch back to the speaker's colour
  // after it.
  const std::string k = "\x16", g = "\x12";
  // The list before the colon is split at the comma, so one line teaches two words and each is
  // confirmed.
  EXPECT_EQ((Lines{said("McEve: ", 17, "#hello,hi:Greetings traveller"),
                   "M Bram: " + g + "You just added keyword [" + k + "hello" + g + "] to my conversations.",
                   "M Bram: " + g + "You just added keyword [" + k + "hi" + g + "] to my conversations."}),
            says("Eve", to(var("near"), "#hello,hi:Greetings traveller")));
  // The lesson is saved as one tab-separated line, with the character's name in small letters and
  // the two words still joined. The whole file is compared, so this must come before anything else
  // is taught.
  EXPECT_EQ("bram\t0\thello,hi\tGreetings traveller\n", slurp(server_.path("sdat/conversations/_newlines.txt")));
  // The new answer works at once, without a restart, and for a player who did not teach it.
  EXPECT_EQ((Lines{said("McAnn: ", 17, "hi"), "M Bram: " + g + k + "Greetings" + g + " traveller"}), says("Ann", to(var("near"), "hi")));
  // Neither a missing colon nor an empty reply after it is accepted.
  for (const char* wrong : {"#hello", "#hello:"})
    EXPECT_EQ((Lines{said("McEve: ", 17, wrong), "M wrong format: try #keyword:reply text after the colon"}),
              says("Eve", to(var("near"), wrong)));
  EXPECT_EQ((Lines{said("McAnn: ", 17, "#hello:x"), "M Bram: " + g + "I cannot help you with that."}),
            says("Ann", to(var("near"), "#hello:x")))
      << "only a dungeon master teaches";
}

TEST_F(SpeechServer, ACharactersChatScriptAnswersForIt) {
  // Ann is placed right beside Mirela's square, (25, 11), to be within reach.
  enter("Ann", 1, 24, 11);
  const int mirela = var("mirela");
  ASSERT_GE(mirela, 100) << "the town places Mirela at her stall";
  const std::string m = "M Mirela: \x12";
  EXPECT_EQ((Lines{said("McAnn: ", 17, "Herbs?"), m + "Sage for the stomach, yarrow for cuts. Everything on my stall is fresh."}),
            says("Ann", to(mirela, "Herbs?")));
  // A word that the chat script leaves alone falls through to the common answers, the same one
  // that Bram gives for "job".
  EXPECT_EQ((Lines{said("McAnn: ", 17, "job"), m + "I am a human woman."}), says("Ann", to(mirela, "job")));
}

TEST_F(SpeechServer, ACallOnARingReachesTheWholeLevelAndTheLog) {
  enter_on("Dot", 4, 4, 2, 9);
  // Fay stands 25 squares from Dot, far beyond near speech, so what she hears can only have come
  // by the ring.
  enter_on("Fay", 2, 4, 27, 9);
  hears("Fay");
  const std::string b = "M Bookie: \x12";
  // The script's call, sent to id -1, goes out before the text it returns. The call reaches the
  // whole level; the returned answer is for Dot alone, which is why Fay gets one line and Dot
  // both.
  EXPECT_EQ((Lines{said("McDot: ", 17, "bets"), b + "Place your bets!", b + "Good luck."}),
            says("Dot", to(var("bookie"), "bets")));
  EXPECT_EQ((Lines{b + "Place your bets!"}), hears("Fay"));
  EXPECT_TRUE(server_.wait_for_log("Bookie says \"Place your bets!\""));
  // The private answer is logged too, not only the call.
  EXPECT_TRUE(server_.wait_for_log("Bookie says \"Good luck.\""));
}

}  // namespace

namespace {

// Looks through the 19 by 19 squares around the player on level 1 for a guard. When several are
// found, the last one overwrites the others; the test needs just one within reach.
const char* const TOWN_SCRIPT = R"(
function post_login(id)
  local p = get_player_ptr(id, false)
  for x = p.x - 9, p.x + 9 do
    for y = p.y - 9, p.y + 9 do
      local s = get_sent_ptr_xyz(x, y, 1)
      if s and s.name == "Town guard" and math.abs(x - p.x) <= 9 and math.abs(y - p.y) <= 9 then
        vars:set_key_in_file("guard", tostring(s.id))
      end
    end
  end
end
)";

// The bundled town as it is, spawners and all: its guards are posted with something to say.
class BundledTown : public ScriptedPlayers {
 protected:
  void SetUp() override {
    use_script("zz_town_test.lua", TOWN_SCRIPT, {"guard"});
    start(TownSpawners::kept);
  }
};

TEST_F(BundledTown, ATownGuardAnswersFromItsConversationFile) {
  EXPECT_TRUE(server_.wait_for_log(" conversation lines loaded."));
  // This square has to lie near a guard's post, or the script notes no id and the assertion below
  // stops the test.
  enter("Ann", 1, 22, 21);
  const int guard = var("guard");
  ASSERT_GE(guard, 100) << server_.log();
  const Lines duty = speech(exchange("Ann", to(guard, "duty")));
  // The first line is Ann's own words, the second the guard's answer. The answers are only
  // searched for their fixed part, leaving out the place name that follows.
  ASSERT_EQ(2u, duty.size());
  EXPECT_TRUE(starts_with(duty[1], "M Town guard: ")) << duty[1];
  EXPECT_NE(std::string::npos, duty[1].find("We keep the peace in ")) << duty[1];
  const Lines name = speech(exchange("Ann", to(guard, "name")));
  ASSERT_EQ(2u, name.size());
  EXPECT_NE(std::string::npos, name[1].find("Just one of the guards of ")) << name[1];
}

}  // namespace
