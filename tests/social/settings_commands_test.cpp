// The character setting commands through the real server: binding, titles, PvP, living off
// the land, auto pick-up, weapon display, resurrection on request, coins to the delivery
// queue without a database, race off the test server, and deleting a character.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/social/player_commands.h"

namespace {

using talk::Lines;

// A selector letter without a number and a number that matches no skill both end in this reply, so
// two rows share it.
const Lines SKILL_TITLE_NOT_FOUND = {"M Skill title not found. Use /titles to find out what titles are available."};

// Expected replies start with the echo of the typed line. A command typed without arguments is
// echoed with a space after it, so "/bind" comes back as "M /bind ".
class SettingsCommands : public PlayerCommands {
 protected:
  // How many items of the base code the player holds, as the scripts count them.
  std::string held(const std::string& character, int base_code) {
    // The value arrives as text, so callers compare with "2" and not 2. The code goes into the
    // script in decimal: 0x812 is sent as 2066.
    return lua_value(character, "get_item_basecode_qty(id, " + std::to_string(base_code) + ", false)");
  }
};

// The order of the steps counts: the /customtitle refusal for want of a certificate must come
// before certificates are given, and the last /settitle decides the selector found in front of the
// custom title.
TEST_F(SettingsCommands, BindTitlesAndCustomTitles) {
  start_with();
  enter("Anna", "tester1");
  enter("Dora", "testdm");
  expect_each("Anna", {
      {"/bind", {"M /bind ", "M Your town portals will now open in Riverford, and you will be resurrected here."}},
      {"/settitle", {"M /settitle ", "M Usage: /settitle <code>",
                     "M Use the /titles command to find out what titles are available, and what code you need to set that title."}},
      {"/settitle s", {"M /settitle s", SKILL_TITLE_NOT_FOUND[0]}},
      {"/settitle S99", {"M /settitle S99", SKILL_TITLE_NOT_FOUND[0]}},
      {"/settitle c1", {"M /settitle c1", "M Custom title not found. Use /titles to find out what titles are available."}},
      {"/settitle x1", {"M /settitle x1", "M Invalid title code. Use /titles to find out what titles are available."}},
      {"/customtitle Big Bad", {"M /customtitle Big Bad", "M Requires the 'custom title certificate' available from the shoppe!"}},
  });
  // A new character knows some of every skill: the first two are swords and maces.
  expect_each("Anna", {
      {"/settitle S1", {"M /settitle S1", "M Title set to swords Adept !"}},
      {"/settitle s2", {"M /settitle s2", "M Title set to maces Adept !"}},
      {"/settitle d", {"M /settitle d", "M Blank title set."}},
  });

  // Two certificates, so that the counts below can tell a refusal, which leaves 2, from a success,
  // which leaves 1. The longest title tried is A to W, 23 letters, one more than allowed.
  lua("Anna", "give_item(id, Item(0x812), 2)");
  expect_each("Anna", {
      {"/customtitle", {"M /customtitle ", "M usage: customtitle title"}},
      {"/customtitle Big-Bad", {"M /customtitle Big-Bad", "M Alphanumeric & spaces only!"}},
      {"/customtitle ABCDEFGHIJKLMNOPQRSTUVW", {"M /customtitle ABCDEFGHIJKLMNOPQRSTUVW", "M Maximum 22 characters!"}},
  });
  // The bare command, the hyphen and the overlong title were all refused without using up a
  // certificate.
  EXPECT_EQ("2", held("Anna", 0x812));
  // Leading and repeated spaces are dropped before the title is stored: what the player record and
  // the log hold is "Big Bad Wolf".
  type("Anna", "/customtitle  Big   Bad    Wolf");
  // The titles after the selector that the earlier choices left.
  EXPECT_EQ((Lines{"M 1::Big Bad Wolf"}), lua("Anna", "send_message(id, p.title)"));
  EXPECT_EQ("1", held("Anna", 0x812));
  EXPECT_TRUE(server_.wait_for_log("Anna (ac=tester1) set custom title to [Big Bad Wolf]"));

  // A dungeon master needs no certificate and loses none.
  type("Dora", "/customtitle Boss");
  // Dora never used /settitle, so her title stands bare, without the "1::" that Anna's has.
  EXPECT_EQ("M Boss", lua("Dora", "send_message(id, p.title)").front());
  EXPECT_EQ("0", held("Dora", 0x812));
}

// The rows lean on the state left by the ones before them: /weapons undoes /arms, and the LOTL
// rows need Anna still at level 1 without experience, so her level is raised only after them.
TEST_F(SettingsCommands, SwitchesOfTheCharacter) {
  // Started without settings, so this is not the test server: /race is refused outright and
  // /respec asks for its certificate, both unlike the skill command tests.
  start_with();
  enter("Anna", "tester1");
  enter("Bert", "tester2");
  expect_each("Anna", {
      {"/pvp 1", {"M /pvp 1", "M Level 5 required to elect into PvP combat!"}},
      {"/res", {"M /res ", "M Not now!"}},
      {"/autopickup 2", {"M /autopickup 2", "M Usage: /autopickup [1|0|on|off]",
                         "M Auto pickup from searching furniture (but not chests & corpses) is off"}},
      {"/ap", {"M /ap ", "M Usage: /autopickup [1|0|on|off]",
               "M Auto pickup from searching furniture (but not chests & corpses) is off"}},
      {"/ap on", {"M /ap on", "M Auto pickup from searching furniture (but not chests & corpses) is on"}},
      {"/autopickup 0", {"M /autopickup 0", "M Auto pickup from searching furniture (but not chests & corpses) is off"}},
      {"/arms", {"M /arms ", "M Hiding visible weapons."}},
      {"/weapons", {"M /weapons ", "M Showing visible weapons."}},
      {"/race 1", {"M /race 1", "M Alpha server only!"}},
      {"/respec 30 30 30", {"M /respec 30 30 30", "M Requires soulbound respec certificate!"}},
      {"/lotl", {"M /lotl ", "M You are NOT flagged for LOTL.",
                 "M To flag your self for LOTL, use \"/lotl 1\". You must be level 1 and have ZERO xp!",
                 "M To turn LOTL off, use \"/lotl 0\"."}},
      {"/lotl 1", {"M /lotl 1", "M LOTL has been enabled!"}},
      {"/lotl on", {"M /lotl on", "M You are already flagged for LOTL."}},
      {"/lotl off", {"M /lotl off", "M You have elected not to participate in LOTL."}},
  });
  // Level 6 clears the level 5 bar that refused "/pvp 1" in the first table.
  lua("Anna", "p.lvl = 6");
  expect_each("Anna", {
      {"/pvp", {"M /pvp ", "M You are NOT flagged for PVP.", "M To flag your self for PvP, use \"/pvp 1\".",
                "M To turn PVP off, use \"/pvp 0\". You may only do this after not participating in PVP combat for 1 minutes."}},
      {"/pvp on", {"M /pvp on", "M You may now engage in PvP combat!"}},
      {"/pvp 1", {"M /pvp 1", "M You are already flagged for PvP combat."}},
  });
  // The wait is told in whole minutes: 125 / 60 gives 2, the odd 5 seconds dropped. Should the
  // counter run down before the command arrives, anything from 120 up still reads as 2.
  lua("Anna", "p.cooloffs[5] = 125");
  EXPECT_EQ((Lines{"M /pvp 0", "M You must wait another 2 minutes before you can turn PVP off!"}), type("Anna", "/pvp 0"));
  // The cool-off is cleared in the same step, so the wait can no longer be the ground for refusal
  // and the reply must come from health 14, the criminal flag.
  lua("Anna", "p.cooloffs[5] = 0 p:set_health(14, 60)");
  EXPECT_EQ((Lines{"M /pvp 0", "M You can't turn off PVP when you are a criminal!"}), type("Anna", "/pvp 0"));
  lua("Anna", "p:set_health(14, 0)");
  EXPECT_EQ((Lines{"M /pvp off", "M You have elected not to participate in PVP."}), type("Anna", "/pvp off"));

  // Once he has picked something up it is too late to live off the land.
  lua("Bert", "map_add_item(p.x + 1, p.y, p.map_level, Item(0x100), 5)");
  // Sent directly, as this is a key command and not a spoken line. The /lotl that follows travels
  // on the same connection, so the pick-up is handled first. Bert is otherwise as new as Anna was
  // when she was accepted, which leaves the item as the reason for his refusal.
  client("Bert").send("G");
  EXPECT_EQ((Lines{"M /lotl 1", "M Your level and/or XP is too high, or maybe you have picked up items. That means it's "
                                "too late for you to go LOTL!"}),
            type("Bert", "/lotl 1"));

  // Dead, he asks to come back, in jail (where he comes back in the cell) as out of it.
  lua("Bert", "p.hp = 0 p:set_health(26, 60)");
  // raw() is used because the sign of his return is a line beginning with "r", not one of the "M"
  // messages compared elsewhere.
  EXPECT_TRUE(has_line_starting(raw("Bert", "/res"), "r")) << server_.log();
  // He has to be killed again, since the first /res brought him back. Health 26 at 0 ends the jail
  // term, so this is the case outside the cell.
  lua("Bert", "p.hp = 0 p:set_health(26, 0)");
  EXPECT_TRUE(has_line_starting(raw("Bert", "/res"), "r")) << server_.log();
}

TEST_F(SettingsCommands, CoinsStayWithoutADatabaseAndDeletionIsForGood) {
  start_with();
  enter("Anna", "tester1");
  enter("Cy", "tester3");
  const Lines explanation = {"M Usage: /sendcoins amount",
                             "M Sends adamantium coins to the delivery bot so they can be moved between your characters, "
                             "even between servers!"};
  EXPECT_EQ((Lines{"M /sendcoins ", explanation[0], explanation[1]}), type("Anna", "/sendcoins"));
  // Two coins set the bound for the amounts: 3 is one too many and -1 is refused with the same
  // words, while 2 passes the check and only then meets the missing database.
  lua("Anna", "local coins = Item(0x44f) set_no_drop(coins) give_item(id, coins, 2)");
  expect_each("Anna", {
      {"/sendcoins 3", {"M /sendcoins 3", "M Usage: /sendcoins amount", "M Invalid amount!"}},
      {"/sendcoins -1", {"M /sendcoins -1", "M Usage: /sendcoins amount", "M Invalid amount!"}},
      {"/sendcoins 2", {"M /sendcoins 2", "M Not available on this server."}},
  });
  // The refusal came before anything was taken, so both coins are still there.
  EXPECT_EQ("2", held("Anna", 0x44f));

  const std::string accounts = server_.path("etc/accounts.txt");
  // Checked beforehand, so that the entry's absence at the end shows it was removed and not that
  // it was never written.
  ASSERT_NE(std::string::npos, slurp(accounts).find("tester3:Cy"));
  EXPECT_EQ((Lines{"M /delete delete", "M \x13THE /delete COMMAND WILL PERMANENTLY DELETE THIS CHARACTER!",
                   "M \x13" "Character deletion is permanent and irreversible!",
                   "M \x13IF YOU REALLY WANT TO DELETE THIS CHARACTER \"Cy\", type /delete DELETE"}),
            type("Cy", "/delete delete"));
  client("Cy").send("T /delete DELETE");
  EXPECT_TRUE(server_.wait_for_log("Character n=Cy a=tester3 DELETED by request!")) << server_.log();
  // His client leaves on the server's word, and the file goes with him, in the same save
  // as his link.
  forget("Cy");
  const std::string file = server_.path("splayers/Cy.plr");
  // The file goes some time after the log line, so it is polled. Listening on Anna's client paces
  // the loop, and after 200 rounds it gives up and the expectation below fails.
  for (int tries = 0; tries < 200 && std::filesystem::exists(file); ++tries) talk::heard(client("Anna"), "Anna");
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(std::string::npos, slurp(accounts).find("tester3:Cy"));
}

}  // namespace
