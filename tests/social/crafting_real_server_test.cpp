// Crafting as players meet it on the real drelsv of the bundled world, in Riverford on its
// cobbled road: the smithing hammer's list and menu, making an item, a failure, a broken
// tool, and the requests the server refuses. The world's tools break at every use here
// (tool_breakage_rate 1), so that the breaking shows at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "tests/common/temp_dir.h"
#include "tests/server/real_server_entry.h"
#include "tests/server/server_harness.h"
#include "tests/server/test_client.h"

namespace {

using Lines = std::deque<std::string>;
constexpr int SMITHING = 32, PERK_LOTL = 5;
constexpr int ROAD_X = 13, ROAD_Y = 10;

// Sets value `index` of the ':' list after `key` in a player file.
void set_listed(std::string& text, const std::string& key, size_t index, const std::string& value) {
  const size_t at = text.find("\n" + key);
  ASSERT_NE(std::string::npos, at) << key;
  const size_t start = at + 1 + key.size(), end = text.find('\n', start);
  std::vector<std::string> fields;
  std::string list = text.substr(start, end - start);
  for (size_t from = 0;;) {
    const size_t colon = list.find(':', from);
    fields.push_back(list.substr(from, colon == std::string::npos ? std::string::npos : colon - from));
    if (colon == std::string::npos) break;
    from = colon + 1;
  }
  ASSERT_LT(index, fields.size()) << key;
  fields[index] = value;
  std::string joined;
  for (size_t i = 0; i < fields.size(); ++i) joined += (i ? ":" : "") + fields[i];
  text.replace(start, end - start, joined);
}

struct Maker {
  const char* name;
  int account;
  int skill;
  bool lives_off_the_land;
  const char* items;  // player-file lines
};

// The lines of the kinds a test looks at: messages, crafting lines and inventory changes.
Lines shown(const Lines& got) {
  Lines out;
  for (const std::string& l : got)
    if (l.rfind("M ", 0) == 0 || l.rfind("c ", 0) == 0 || l.rfind("C", 0) == 0 || l.rfind("J ", 0) == 0 ||
        l.rfind("I ", 0) == 0)
      out.push_back(l);
  return out;
}
bool holds(const Lines& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class CraftingOnTheRealServer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new ServerHarness();
    server_->set_setting("tool_breakage_rate", "1");
    server_->remove_spawners();
    ASSERT_TRUE(server_->start_listening()) << server_->log();
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }

  std::unique_ptr<TestClient> enter(const Maker& m) {
    auto client = enter_on_level(*server_, m.name, m.account, 1, ROAD_X, ROAD_Y, [&](std::string& text) {
      set_listed(text, "SK=", SMITHING, std::to_string(m.skill) + ".00");
      if (m.lives_off_the_land) set_listed(text, "PERKS=", PERK_LOTL, "y");
      text += m.items;
    });
    if (client) answers(*client, {});
    return client;
  }
  // What the lines brought, up to the answer of the position question asked after them.
  static Lines answers(TestClient& c, const std::vector<std::string>& sent) {
    for (const std::string& line : sent) c.send(line);
    c.send("^ i");
    return c.receive_until("L 1 " + std::to_string(ROAD_X) + " " + std::to_string(ROAD_Y));
  }
  static ServerHarness* server_;
};

ServerHarness* CraftingOnTheRealServer::server_ = nullptr;

constexpr const char* SMITH_ITEMS = "ITEM=000000fa 5\nITEM=00000118 9\nITEM=00000172 2\nITEM=00001118 3\n";

TEST_F(CraftingOnTheRealServer, TheHammersListMenuAndAMaking) {
  auto smith = enter({"Smith", 1, 25, false, SMITH_ITEMS});
  ASSERT_TRUE(smith);
  // The dagger, the longsword of any material and the short sword; no mace without its
  // token, no greatsword without its blueprint, no mithril mace without the perk.
  EXPECT_EQ((Lines{"c 0 0 0", "c 6 1 -10 0 1000@118x1", "c 2 1 10 1 3200@118x3:172x1", "c 1 1 2 0 2000@118x2",
                   "Cm 32 fa"}),
            shown(answers(*smith, {"ci 0 32 fa"})));
  // Used on the road it opens the menu of its base ingredients; the steel ingots ask too
  // much skill for a longsword yet. On the grass beside it, it is refused.
  EXPECT_EQ((Lines{"Ci 32 fa^118"}), shown(answers(*smith, {"U fa 13 10 1 1"})));
  const Lines grass = shown(answers(*smith, {"U fa 14 10 1 1"}));
  ASSERT_EQ(1u, grass.size());
  EXPECT_EQ(0u, grass[0].rfind("M You need to use the smithing hammer on ", 0)) << grass[0];

  const Lines made = shown(answers(*smith, {"cm 1 32 fa"}));
  EXPECT_TRUE(holds(made, "M Short sword (x1) created.")) << ::testing::PrintToString(made);
  EXPECT_TRUE(holds(made, "J 118 2 1")) << ::testing::PrintToString(made);
  EXPECT_TRUE(holds(made, "M Your tool broke!")) << ::testing::PrintToString(made);
  EXPECT_TRUE(holds(made, "J fa 1 0")) << ::testing::PrintToString(made);
}

TEST_F(CraftingOnTheRealServer, AFailureStillUsesTheIngredientsAndTheWoodsmansToolHolds) {
  // Nineteen short of the longsword's level: the roll never succeeds.
  auto novice = enter({"Novice", 2, 1, true, SMITH_ITEMS});
  ASSERT_TRUE(novice);
  // Of the hammer's list only the dagger, which asks no skill.
  EXPECT_EQ((Lines{"c 0 0 0", "c 6 1 -10 1 1000@118x1", "Cm 32 fa"}), shown(answers(*novice, {"ci 0 32 fa"})));
  const Lines failed = shown(answers(*novice, {"cm 2 32 fa"}));
  EXPECT_TRUE(holds(failed, "M You failed to make the longsword.")) << ::testing::PrintToString(failed);
  EXPECT_TRUE(holds(failed, "J 118 3 1")) << ::testing::PrintToString(failed);
  EXPECT_TRUE(holds(failed, "J 172 1 1")) << ::testing::PrintToString(failed);
  // He lives off the land: his hammer never breaks.
  for (const std::string& l : failed) EXPECT_NE("M Your tool broke!", l);
}

TEST_F(CraftingOnTheRealServer, RequestsTheListNeverOffersAreRefused) {
  // A hammer, a loaf of bread and the skill, but no ingots.
  auto apprentice = enter({"Apprentice", 3, 25, false, "ITEM=000000fa 1\nITEM=000000c0 1\n"});
  ASSERT_TRUE(apprentice);
  const struct {
    const char* request;
    const char* refusal;
  } cases[] = {
      {"cm 5 32 fa", "CxItem not made - invalid recipe!"},  // no recipe makes a war hammer
      {"cm 1 32 f9", "CxYou do not have the required tool to make that!"},  // no fishing rod held
      {"cm 1 32 fa", "CxYou do not have all the ingredients to make that!"},
      {"cm 1 32 c0", "CxYou do not have the required tool to make that!"},  // bread is no hammer
      {"cm 4 32 fa", "CxItem not made - invalid recipe!"},    // the mace asks a token
      {"cm 4.1 32 fa", "CxItem not made - invalid recipe!"},  // mithril asks the perk
  };
  for (const auto& c : cases) EXPECT_EQ((Lines{c.refusal}), shown(answers(*apprentice, {c.request}))) << c.request;
}

// A hammer kept in the bank is not held: with the ingots and the skill at hand, no request
// makes anything with it, whether it names the hammer as carried or as banked, and nothing
// is used up.
TEST_F(CraftingOnTheRealServer, AToolKeptInTheBankIsNotHeld) {
  auto saver = enter({"Saver", 3, 25, false, "ITEM=400000fa 1\nITEM=00000118 9\nITEM=00000172 2\n"});
  ASSERT_TRUE(saver);
  for (const char* request : {"cm 1 32 fa", "cm 1 32 400000fa"}) {
    SCOPED_TRACE(request);
    EXPECT_EQ((Lines{"CxYou do not have the required tool to make that!"}), shown(answers(*saver, {request})));
  }
}

// The product is the recipe's: a request naming it blessed, cursed or unidentified still
// hands over the plain short sword of the recipe (one kept from dropping names no recipe).
TEST_F(CraftingOnTheRealServer, TheProductIsTheRecipesWhateverTheRequestAsks) {
  auto smith = enter({"Forger", 5, 25, false, SMITH_ITEMS});
  ASSERT_TRUE(smith);
  for (const char* request : {"20000001", "8000001", "80000001"}) {
    SCOPED_TRACE(request);
    const Lines made = shown(answers(*smith, {std::string("cm ") + request + " 32 fa"}));
    EXPECT_TRUE(holds(made, "M Short sword (x1) created.")) << ::testing::PrintToString(made);
    EXPECT_TRUE(holds(made, "I 1 1 1")) << ::testing::PrintToString(made);
    for (const std::string& l : made) EXPECT_NE(std::string("I ") + request + " 1 1", l);
  }
  EXPECT_EQ((Lines{"CxItem not made - invalid recipe!"}), shown(answers(*smith, {"cm 10000001 32 fa"})));
}

// One ingot short of the short sword's two makes nothing and uses nothing up (the smith of
// the first test makes it from the same hammer and skill with two or more).
TEST_F(CraftingOnTheRealServer, OneIngredientShortMakesNothing) {
  auto shy = enter({"Shy", 5, 25, false, "ITEM=000000fa 1\nITEM=00000118 1\n"});
  ASSERT_TRUE(shy);
  for (int attempt = 0; attempt < 2; ++attempt)
    EXPECT_EQ((Lines{"CxYou do not have all the ingredients to make that!"}), shown(answers(*shy, {"cm 1 32 fa"})));
}

// A recipe request that is malformed, names no product or tool, or a skill outside the
// list brings nothing and is refused with one log line.
TEST_F(CraftingOnTheRealServer, MalformedRecipeRequestsAreRefusedWithOneLogLine) {
  auto smith = enter({"Clumsy", 4, 25, false, SMITH_ITEMS});
  ASSERT_TRUE(smith);
  for (const char* request : {"cm", "cm 1", "cm 1 32", "cm 1 x fa", "cm 1 -1 fa", "cm 1 100 fa", "cm 0 32 fa",
                              "cm 1 32 0", "cm zz 32 fa"}) {
    SCOPED_TRACE(request);
    const int refusals = server_->count_in_log("refused 'c' from Clumsy");
    EXPECT_EQ(Lines{}, shown(answers(*smith, {request})));
    EXPECT_TRUE(server_->wait_for_log_count("refused 'c' from Clumsy", refusals + 1));
    EXPECT_EQ(refusals + 1, server_->count_in_log("refused 'c' from Clumsy"));
  }
  // Nothing was used up: the same request, well formed, still makes the sword.
  EXPECT_TRUE(holds(shown(answers(*smith, {"cm 1 32 fa"})), "M Short sword (x1) created."));
}

}  // namespace

// A newcomer's first piece, on a server as the world ships it: a new character buys the
// smithing hammer and an iron ingot from Marta with the gold he starts with, walks out of
// her trading post onto the cobbled road, uses the hammer there and makes a dagger, which
// asks no skill and so never fails. The bound it holds: his starting gold pays for both.
TEST(FirstCrafting, ANewCharacterMakesADaggerFromTheGoldHeStartsWith) {
  ServerHarness server;
  server.remove_spawners();
  ASSERT_TRUE(server.start_listening()) << server.log();
  constexpr int TRADING_POST = 15, ROAD_AT_ITS_DOOR = 11;
  auto newcomer = enter_at(server, "Newcomer", 1, 6, TRADING_POST);
  ASSERT_TRUE(newcomer);
  int x = 6;
  const auto ask = [&](const std::vector<std::string>& lines) {
    for (const std::string& line : lines) newcomer->send(line);
    newcomer->send("^ i");
    return newcomer->receive_until("L 1 " + std::to_string(x) + " " + std::to_string(TRADING_POST));
  };
  const Lines list = ask({"b 0 0"});
  std::string marta;
  for (const std::string& l : list)
    if (l.rfind("U g ", 0) == 0) marta = l.substr(4, l.find(' ', 4) - 4);
  ASSERT_FALSE(marta.empty()) << ::testing::PrintToString(list);
  ask({"j fa 1 " + marta + " 1 0 1", "j 118 1 " + marta + " 1 0 1"});
  EXPECT_EQ(0, server.count_in_log("HACK: buying with money they dont have")) << server.log();
  // A second hammer is more than the ten coins he has left.
  ask({"j fa 1 " + marta + " 1 0 1"});
  EXPECT_TRUE(server.wait_for_log("HACK: buying with money they dont have curr=100, qty=25 (actual qty=10)"))
      << server.log();
  for (++x; x <= ROAD_AT_ITS_DOOR; ++x)
    ask({"m " + std::to_string(x) + " 15 1 " + std::to_string(x - 1) + " 15 1"});
  --x;
  EXPECT_EQ((Lines{"Ci 32 fa^118"}), shown(ask({"U fa 11 15 1 1"})));
  const Lines made = shown(ask({"cm 6 32 fa"}));
  EXPECT_TRUE(holds(made, "M Dagger (x1) created.")) << ::testing::PrintToString(made);
  EXPECT_TRUE(holds(made, "J 118 1 1")) << "the one ingot used: " << ::testing::PrintToString(made);
  EXPECT_TRUE(holds(made, "I 6 1 1")) << "the dagger in his pack: " << ::testing::PrintToString(made);
}
