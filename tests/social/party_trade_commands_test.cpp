// Parties and face-to-face trades as players meet them on the real drelsv: Anna, Bert and
// Cora (tester1-3) stand in Riverford two squares apart, each with goods written into his
// file; Dell (tester4) stands in the Proving Yard, Eden (tester5) further up the road. A hook of the test's own sets what the
// commands check (a party, a cool-off, a status, living off the land, death), and the
// server's clock is driven past the invitations' minute.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/common/temp_dir.h"
#include "tests/server/clock_shift_control.h"
#include "tests/server/real_server_entry.h"
#include "tests/server/server_harness.h"
#include "tests/server/test_client.h"
#include "tests/social/talk.h"
#include "world/creatures/health.h"
#include "world/creatures/player.h"

namespace {

using talk::Lines;

constexpr int YARD = 4;
// Anna's longsword and Bert's apples, which new characters do not carry.
constexpr const char* SWORD = "2";
constexpr const char* APPLE = "c1";

// The hook's words: "zzparty n", "zzcooloff k s", "zzstatus hn v", "zzlotl 0|1", "zzdead",
// "zzalive" and "zzreset" (no party, no cool-off but a last second of CO_INVITE, whose end
// clears a waiting invitation, no sickness, not living off the land). The numbers in
// capitals are put in from the server's headers.
constexpr const char* HOOK = R"lua(
local party_test_player_script = player_script
local party_test_hp = {}
function player_script(id, text)
  local word, a, b = string.match(text, "^(zz%a+) ?(%-?%d*) ?(%-?%d*)")
  if not word then return party_test_player_script(id, text) end
  local p = get_player_ptr(id)
  a = tonumber(a) or 0
  b = tonumber(b) or 0
  if word == "zzparty" then p.party = a
  elseif word == "zzcooloff" then p.cooloffs[a] = b
  elseif word == "zzstatus" then set_health(id, a, b)
  elseif word == "zzlotl" then p.perks[PERK_LOTL] = (a == 1)
  elseif word == "zzdead" then party_test_hp[id] = p.hp; p.hp = 0
  elseif word == "zzalive" then p.hp = party_test_hp[id] or 10
  elseif word == "zzreset" then
    leave_party(id)
    for k = 0, CO_MAX_COOLOFFS - 1 do p.cooloffs[k] = 0 end
    p.cooloffs[CO_INVITE] = 1
    set_health(id, HN_RES_SICKNESS, 0)
    p.perks[PERK_LOTL] = false
  end
end
)lua";

struct Character {
  const char* name;
  int account;
  int level, x, y;
  const char* gender;
  const char* goods;  // player-file lines
};
const Character CAST[] = {
    {"Anna", 1, 1, 20, 8, "M", "ITEM=00000002 1\n"},
    {"Bert", 2, 1, 22, 8, "M", "ITEM=000000c1 3\n"},
    {"Cora", 3, 1, 24, 8, "F", "ITEM=00000004 1\n"},
    {"Dell", 4, YARD, 26, 18, "M", ""},
    {"Eden", 5, 1, 14, 8, "M", ""},
};

// The hook with the server's numbers in place of their names.
std::string hook() {
  std::string text = HOOK;
  const std::pair<const char*, int> numbers[] = {{"CO_MAX_COOLOFFS", CO_MAX_COOLOFFS},
                                                 {"CO_INVITE", CO_INVITE},
                                                 {"HN_RES_SICKNESS", HN_RES_SICKNESS},
                                                 {"PERK_LOTL", PERK_LOTL}};
  for (const auto& [name, value] : numbers)
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name))
      text.replace(at, std::string(name).size(), std::to_string(value));
  return text;
}
// A hook line setting the cool-off, or the status.
std::string cooloff(int k, int seconds) { return "/zzcooloff " + std::to_string(k) + " " + std::to_string(seconds); }
std::string status(int hn, int value) { return "/zzstatus " + std::to_string(hn) + " " + std::to_string(value); }

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
bool has_line(const Lines& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}
int count_of(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

const std::string GREEN(1, '\x15'), WHITE(1, '\x10');

class PartyAndTradeCommands : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new ServerHarness();
    clock_ = new ClockShiftControl(*server_);
    server_->remove_spawners();
    const std::string hooks = server_->path("scripts/players.lua");
    spit(hooks, slurp(hooks) + hook());
    ASSERT_TRUE(server_->start_listening()) << server_->log();
    for (const Character& c : CAST) enter(c);
  }
  static void TearDownTestSuite() {
    clients_.clear();
    delete clock_;
    delete server_;
  }
  // Every test begins with nobody in a party or a trade, no invitation and no cool-off.
  void SetUp() override {
    for (const Character& c : CAST) {
      raw(c.name, "T /tcancel");
      raw(c.name, "T /zzreset");
    }
    pass_seconds(1);
    for (const Character& c : CAST) raw(c.name, "");
  }

  static void enter(const Character& c) {
    const std::string gender = std::string("\nGENDER=") + c.gender + "\n";
    clients_[c.name] = enter_on_level(*server_, c.name, c.account, c.level, c.x, c.y, [&](std::string& text) {
      const size_t at = text.find("\nGENDER=");
      if (at != std::string::npos) text.replace(at, 10, gender);
      text += c.goods;
    });
    ASSERT_TRUE(clients_[c.name]) << server_->log();
    clients_[c.name]->send("+");
    raw(c.name, "");
  }
  static const Character& cast(const std::string& name) {
    return *std::find_if(std::begin(CAST), std::end(CAST), [&](const Character& c) { return name == c.name; });
  }
  // Everything the line brought the player (none sent when empty).
  static Lines raw(const std::string& name, const std::string& line) {
    return talk::say(*clients_.at(name), name, line);
  }
  // The replies the typed line brought him, after the echo of the line itself.
  static Lines type(const std::string& name, const std::string& text) {
    heard(name);
    Lines got = talk::replies(raw(name, "T " + text));
    const std::string echo = "M " + text + (text.find(' ') == std::string::npos ? " " : "");
    EXPECT_TRUE(!got.empty() && got.front() == echo) << text << ": " << ::testing::PrintToString(got);
    if (!got.empty() && got.front() == echo) got.pop_front();
    return got;
  }
  static Lines heard(const std::string& name) { return talk::replies(raw(name, "")); }
  // Seconds of server time, each one run by the server before the next. Every player
  // speaks in each (an emote that reads as a mark), or the server would take the silent
  // ones for gone; Anna's round trip paces the seconds.
  static void pass_seconds(int n) {
    for (int i = 0; i < n; ++i) {
      ASSERT_TRUE(clock_->advance(1000));
      for (auto& [name, client] : clients_)
        if (name != "Anna") client->send("E mark-of-a-second");
      raw("Anna", "");
    }
  }
  // The player leaves; his file as it was saved.
  static std::string log_out(const std::string& name) {
    const int before = count_of(server_->log(), "quit/removed");
    clients_.at(name)->send("q");
    clients_.erase(name);
    const std::string& waiter = clients_.begin()->first;  // another player's round trips pace the wait
    for (int i = 0; i < 500 && count_of(server_->log(), "quit/removed") == before; ++i) raw(waiter, "");
    return slurp(server_->path("splayers/" + name + ".plr"));
  }
  static void log_in(const std::string& name) {
    const Character& c = cast(name);
    auto client = enter_again(*server_, name, "tester" + std::to_string(c.account));
    ASSERT_TRUE(client) << server_->log();
    client->send("+");
    clients_[name] = std::move(client);
    raw(name, "");
  }
  // The player leaves and comes back; his file as it was saved while he was away.
  static std::string log_out_and_in(const std::string& name) {
    const std::string file = log_out(name);
    log_in(name);
    return file;
  }
  // True when the player holds the item: his drop of it into a trade basket is taken.
  static bool offers(const std::string& name, const char* item, int quantity) {
    return has_line(raw(name, drop(name, item, quantity)), "M You are offering: ");
  }
  // The open trade of the two, the second having accepted the first's offer.
  static void open_trade(const std::string& from, const std::string& to) {
    type(from, "/trade " + to);
    type(to, "/taccept");
    heard(from);
  }
  // The drop line onto his own square; the wait between drops is cut short first.
  static std::string drop(const std::string& name, const char* item, int quantity) {
    raw(name, "T " + cooloff(CO_DROP, 0));
    const Character& c = cast(name);
    return "d " + std::to_string(c.x) + " " + std::to_string(c.y) + " " + item + " " + std::to_string(quantity);
  }

  static ServerHarness* server_;
  static ClockShiftControl* clock_;
  static std::map<std::string, std::unique_ptr<TestClient>> clients_;
};

ServerHarness* PartyAndTradeCommands::server_ = nullptr;
ClockShiftControl* PartyAndTradeCommands::clock_ = nullptr;
std::map<std::string, std::unique_ptr<TestClient>> PartyAndTradeCommands::clients_;

std::string trading_now(const std::string& other) {
  return "M You are now trading with " + other +
         " ... drop items on the ground to offer them as part of your trade! Type " + GREEN + "/dotrade" + WHITE +
         " when you are done offering items. Type " + GREEN + "/tcancel" + WHITE + " at any time to abort the trade.";
}

// The offer's checks in their order, each case set up by the hook lines before it and
// undone after it.
TEST_F(PartyAndTradeCommands, TheTradeOfferIsCheckedInOrder) {
  const struct {
    const char* what;
    std::vector<std::string> anna_before, bert_before;
    const char* text;
    Lines expected;
  } cases[] = {
      {"already trading", {status(HN_TRADING, -1)}, {}, "/trade Bert", {"M You are already in a trade! Use /tcancel to cancel it."}},
      {"living off the land", {"/zzlotl 1"}, {}, "/trade Bert", {"M Not when living off the land!"}},
      {"no name", {}, {}, "/trade", {"M Please specify someone to trade with!"}},
      {"unknown name", {}, {}, "/trade Nobody", {"M Nobody not found!"}},
      {"the name in another case", {}, {}, "/trade bert", {"M bert not found!"}},
      {"oneself", {}, {}, "/trade Anna", {"M You can't trade with yourself!"}},
      {"four squares away", {}, {}, "/trade Cora", {"M You are not close enough to Cora to trade with them!"}},
      {"another level", {}, {}, "/trade Dell", {"M You are not close enough to Dell to trade with them!"}},
      {"the sender's cool-off", {cooloff(CO_TRADE, 30)}, {}, "/trade Bert",
       {"M You have already sent a trade invite recently - it will expire within 60 seconds."}},
      {"the target living off the land", {}, {"/zzlotl 1"}, "/trade Bert",
       {"M Bert is living off the land and cannot be traded with!"}},
      {"the target's cool-off", {}, {cooloff(CO_TRADE, 30)}, "/trade Bert",
       {"M Bert has already been sent a trade invite recently - it will expire within 60 seconds."}},
      {"the target trading", {}, {status(HN_TRADING, -1)}, "/trade Bert", {"M Bert is currently in a trade with someone else."}},
  };
  for (const auto& c : cases) {
    for (const std::string& line : c.anna_before) raw("Anna", "T " + line);
    for (const std::string& line : c.bert_before) raw("Bert", "T " + line);
    EXPECT_EQ(c.expected, type("Anna", c.text)) << c.what;
    EXPECT_EQ(Lines{}, heard("Bert")) << c.what;
    for (const char* name : {"Anna", "Bert"}) {
      raw(name, "T " + status(HN_TRADING, 0));
      raw(name, "T /zzreset");
    }
  }
  // Two squares away on the same level: sent, with the colours of the command.
  EXPECT_EQ(Lines{"M A message has been sent to Bert with your trade request."}, type("Anna", "/trade Bert"));
  EXPECT_EQ(Lines{"M Anna would like to trade with you. Type " + GREEN + "/taccept " + WHITE +
                  "to enter into a trade with Anna."},
            heard("Bert"));
  // Both now wait out the offer.
  EXPECT_EQ(Lines{"M You have already sent a trade invite recently - it will expire within 60 seconds."},
            type("Anna", "/trade Bert"));
  EXPECT_EQ(Lines{"M Bert has already been sent a trade invite recently - it will expire within 60 seconds."},
            type("Cora", "/trade Bert"));
}

// Both drop their goods into the baskets, both confirm, and the goods change hands: in the
// inventories, in the saved files, and never twice.
TEST_F(PartyAndTradeCommands, AWholeTradeHandsTheGoodsOver) {
  EXPECT_EQ(Lines{"M A message has been sent to Bert with your trade request."}, type("Anna", "/trade Bert"));
  EXPECT_EQ(Lines{trading_now("Anna")}, type("Bert", "/taccept"));
  EXPECT_EQ(Lines{trading_now("Bert")}, heard("Anna"));

  const Lines got = raw("Bert", drop("Bert", APPLE, 2));
  EXPECT_TRUE(has_line(got, "M Apple (x2) transferred to trade basket.")) << ::testing::PrintToString(got);
  EXPECT_TRUE(has_line(got, "M apple (x2)")) << "what he offers";
  EXPECT_TRUE(offers("Anna", SWORD, 1));
  EXPECT_EQ(Lines{"M The trade will proceed when the other party is ready."}, type("Anna", "/dotrade"));
  const Lines bert_got = raw("Bert", "T /dotrade");
  EXPECT_TRUE(has_line(bert_got, "M Trade complete.")) << ::testing::PrintToString(bert_got);
  EXPECT_TRUE(has_line(heard("Anna"), "M Trade complete."));
  EXPECT_EQ(Lines{"M You are currently not active in a trade!"}, type("Anna", "/dotrade"));
  EXPECT_EQ(Lines{"M You are currently not active in a trade!"}, type("Bert", "/dotrade"));
  // The baskets were emptied: a trade of nothing hands nothing over a second time.
  open_trade("Anna", "Bert");
  type("Anna", "/dotrade");
  EXPECT_EQ(Lines{"M Trade complete."}, type("Bert", "/dotrade"));

  // The files saved at logging out: the goods have changed hands, once.
  const std::string anna = log_out_and_in("Anna");
  const std::string bert = log_out_and_in("Bert");
  EXPECT_TRUE(contains(anna, "\nITEM=000000c1 2\n")) << anna;
  EXPECT_FALSE(contains(anna, "\nITEM=00000002 ")) << anna;
  EXPECT_TRUE(contains(bert, "\nITEM=00000002 1\n")) << bert;
  EXPECT_TRUE(contains(bert, "\nITEM=000000c1 1\n")) << bert;
  // The town's items, saved as each left: nothing of theirs lies on the ground.
  const std::string ground = slurp(server_->path("smaps/lvl001.itm"));
  EXPECT_FALSE(contains(ground, " 20 8 ")) << ground;
  EXPECT_FALSE(contains(ground, " 22 8 ")) << ground;
  // Back as they were for the other tests.
  open_trade("Anna", "Bert");
  raw("Anna", drop("Anna", APPLE, 2));
  raw("Bert", drop("Bert", SWORD, 1));
  type("Anna", "/dotrade");
  type("Bert", "/dotrade");
}

// The dead neither give nor receive: a partner who died after he was ready gets nothing at
// the other's "dotrade", his own "dotrade" is refused, and nothing changes hands until he
// lives again. Nobody offers a trade to the dead nor accepts a dead man's offer.
TEST_F(PartyAndTradeCommands, TheDeadNeitherGiveNorReceive) {
  open_trade("Anna", "Bert");
  ASSERT_TRUE(offers("Bert", APPLE, 1));
  EXPECT_EQ(Lines{"M The trade will proceed when the other party is ready."}, type("Bert", "/dotrade"));
  raw("Bert", "T /zzdead");
  ASSERT_TRUE(offers("Anna", SWORD, 1));
  EXPECT_EQ(Lines{"M Bert cannot trade while dead!"}, type("Anna", "/dotrade"));
  EXPECT_FALSE(has_line(heard("Bert"), "M Trade complete."));
  EXPECT_EQ(Lines{"M The dead cannot trade!"}, type("Bert", "/dotrade"));
  EXPECT_EQ(Lines{}, heard("Anna"));
  raw("Bert", "T /zzalive");
  EXPECT_EQ(Lines{"M Trade cancelled!"}, type("Anna", "/tcancel"));
  heard("Bert");
  // The baskets went back: each holds all he had, in a trade begun anew.
  open_trade("Anna", "Bert");
  EXPECT_TRUE(offers("Anna", SWORD, 1));
  EXPECT_TRUE(offers("Bert", APPLE, 3));
  type("Anna", "/tcancel");
  heard("Bert");

  raw("Bert", "T /zzdead");
  EXPECT_EQ(Lines{"M Bert cannot trade while dead!"}, type("Anna", "/trade Bert"));
  EXPECT_EQ(Lines{"M The dead cannot trade!"}, type("Bert", "/trade Anna"));
  raw("Bert", "T /zzalive");
  EXPECT_EQ(Lines{"M A message has been sent to Bert with your trade request."}, type("Anna", "/trade Bert"));
  heard("Bert");
  raw("Anna", "T /zzdead");
  EXPECT_EQ(Lines{"M Anna cannot trade while dead!"}, type("Bert", "/taccept"));
  raw("Anna", "T /zzalive");
}

// "tcancel" gives every basket back; a partner who left took his own basket with him, and
// the one who stayed gets his back at "tcancel" or "dotrade".
TEST_F(PartyAndTradeCommands, CancellingAndPartnersWhoLeft) {
  open_trade("Anna", "Bert");
  ASSERT_TRUE(offers("Anna", SWORD, 1));
  ASSERT_TRUE(offers("Bert", APPLE, 1));
  EXPECT_EQ(Lines{"M Trade cancelled!"}, type("Anna", "/tcancel"));
  EXPECT_TRUE(has_line(heard("Bert"), "M Trade cancelled!"));
  EXPECT_EQ(Lines{"M You are not currently in a trade!"}, type("Bert", "/tcancel"));
  // Both hold their goods again, and the baskets were emptied: another trade begins empty.
  open_trade("Anna", "Bert");
  EXPECT_TRUE(offers("Anna", SWORD, 1));
  EXPECT_TRUE(offers("Bert", APPLE, 3));

  // Bert leaves in the middle: his apples are in his file, three and no more.
  const std::string bert = log_out("Bert");
  EXPECT_TRUE(contains(bert, "\nITEM=000000c1 3\n")) << bert;
  EXPECT_EQ(1, count_of(bert, "ITEM=000000c1 ")) << bert;
  log_in("Bert");
  EXPECT_EQ(Lines{"M Trade cancelled!"}, type("Anna", "/tcancel"));
  EXPECT_EQ(Lines{}, heard("Bert"));
  EXPECT_EQ(Lines{"M You are not currently in a trade!"}, type("Anna", "/tcancel"));

  // The same at "dotrade": cancelled, and the sword comes back.
  open_trade("Anna", "Bert");
  ASSERT_TRUE(offers("Anna", SWORD, 1));
  log_out_and_in("Bert");
  EXPECT_EQ(Lines{"M The trade has been cancelled as the other party logged off!"}, type("Anna", "/dotrade"));
  EXPECT_EQ(Lines{"M You are currently not active in a trade!"}, type("Anna", "/dotrade"));
  open_trade("Anna", "Bert");
  EXPECT_TRUE(offers("Anna", SWORD, 1)) << "the sword came back";

  // Bert comes back and trades with Cora, ready: he is no longer Anna's partner, and her
  // "dotrade" hands nothing to him nor takes his basket of that other trade.
  log_out_and_in("Bert");
  open_trade("Cora", "Bert");
  ASSERT_TRUE(offers("Bert", APPLE, 1));
  EXPECT_EQ(Lines{"M The trade will proceed when the other party is ready."}, type("Bert", "/dotrade"));
  EXPECT_EQ(Lines{"M The trade has been cancelled as the other party logged off!"}, type("Anna", "/dotrade"));
  EXPECT_EQ(Lines{"M Trade complete."}, type("Cora", "/dotrade"));
  open_trade("Anna", "Bert");
  EXPECT_TRUE(offers("Anna", SWORD, 1)) << "the sword stayed Anna's";
  type("Anna", "/tcancel");
  // Cora gives the apple back, and all are as they were.
  open_trade("Cora", "Bert");
  EXPECT_TRUE(offers("Cora", APPLE, 1)) << "Cora got the apple";
  type("Bert", "/dotrade");
  EXPECT_EQ(Lines{"M Trade complete."}, type("Cora", "/dotrade"));
}

// An offer lasts a minute. A player who meanwhile entered another trade keeps the goods
// he offers there when the first offer is accepted late.
TEST_F(PartyAndTradeCommands, OffersExpireAndAnotherTradesGoodsAreKept) {
  type("Anna", "/trade Bert");
  pass_seconds(61);
  EXPECT_EQ(Lines{"M You have no active trade invitations to accept!"}, type("Bert", "/taccept"));

  // Bert offers Anna; his own countdown has ended (set here) and Cora's offer reaches him.
  EXPECT_EQ(Lines{"M A message has been sent to Anna with your trade request."}, type("Bert", "/trade Anna"));
  raw("Bert", "T " + cooloff(CO_TRADE, 0));
  open_trade("Cora", "Bert");
  ASSERT_TRUE(offers("Bert", APPLE, 3));
  EXPECT_EQ(Lines{"M Bert is currently in a trade with someone else."}, type("Anna", "/taccept"));
  // He himself, trading, may not accept another offer either.
  raw("Bert", "T " + cooloff(CO_TRADE, 30));
  EXPECT_EQ(Lines{"M You are already in a trade! Use /tcancel to cancel it."}, type("Bert", "/taccept"));
  EXPECT_EQ(Lines{"M Trade cancelled!"}, type("Bert", "/tcancel"));
  EXPECT_TRUE(has_line(heard("Cora"), "M Trade cancelled!"));
  open_trade("Cora", "Bert");
  EXPECT_TRUE(offers("Bert", APPLE, 3)) << "the apples survived";
}

// The invitation's checks in their order, each case set up by the hook lines before it.
TEST_F(PartyAndTradeCommands, TheInvitationIsCheckedInOrder) {
  const struct {
    const char* what;
    std::vector<std::string> anna_before, bert_before;
    const char* text;
    Lines expected;
  } cases[] = {
      {"no name", {}, {}, "/invite", {"M Usage: /invite player-name"}},
      {"not found", {}, {}, "/inv Nobody", {"M Player not found!"}},
      {"oneself", {}, {}, "/invite Anna", {"M You cannot form a party with yourself!"}},
      {"in a party", {}, {"/zzparty 33"}, "/invite Bert", {"M Bert is already in a party!"}},
      {"the target's sickness", {}, {status(HN_RES_SICKNESS, 100)}, "/invite Bert",
       {"M You cannot invite players with resurrection sickness!"}},
      {"the sender's sickness", {status(HN_RES_SICKNESS, 100)}, {}, "/invite Bert",
       {"M You cannot form a party when you have have resurrection sickness!"}},
      {"the target dead", {}, {"/zzdead"}, "/invite Bert", {"M You cannot invite dead players!"}},
      {"the sender dead", {"/zzdead"}, {}, "/invite Bert", {"M You cannot form a party when you are dead!"}},
  };
  for (const auto& c : cases) {
    for (const std::string& line : c.anna_before) raw("Anna", "T " + line);
    for (const std::string& line : c.bert_before) raw("Bert", "T " + line);
    EXPECT_EQ(c.expected, type("Anna", c.text)) << c.what;
    EXPECT_EQ(Lines{}, heard("Bert")) << c.what;
    for (const char* name : {"Anna", "Bert"}) {
      raw(name, "T /zzalive");
      raw(name, "T /zzreset");
    }
  }
  const std::string accept = " party. Type " + GREEN + "/accept " + WHITE + "to join.";
  EXPECT_EQ(Lines{"M You have invited Bert to join your party!"}, type("Anna", "/invite Bert"));
  EXPECT_EQ(Lines{"M Anna has invited you to join his" + accept}, heard("Bert"));
  // His own invitation waiting, Anna is refused only for Bert's.
  EXPECT_EQ(Lines{"M Bert already has a party invitation (which should expire shortly)."}, type("Anna", "/invite Bert"));
  EXPECT_EQ(Lines{"M You already have a party invitation (which should expire shortly)."}, type("Bert", "/invite Cora"));
  // A minute later the invitations are gone; Cora's words say "her".
  pass_seconds(60);
  EXPECT_EQ(Lines{"M You have invited Bert to join your party!"}, type("Cora", "/invite Bert"));
  EXPECT_EQ(Lines{"M Cora has invited you to join her" + accept}, heard("Bert"));
}

// Joining, listing, leaving and removing, with the panel lines each brings.
TEST_F(PartyAndTradeCommands, JoiningLeavingAndRemoving) {
  EXPECT_EQ(Lines{"M You don't have an invitation to join a party (or it has expired)."}, type("Bert", "/accept"));
  type("Anna", "/invite Bert");
  Lines bert = raw("Bert", "T /accept");
  Lines anna = raw("Anna", "");
  EXPECT_TRUE(has_line(bert, "M You have joined Anna's party.")) << ::testing::PrintToString(bert);
  EXPECT_TRUE(has_line(anna, "M New party created!")) << ::testing::PrintToString(anna);
  EXPECT_TRUE(has_line(anna, "M Bert has joined your party."));
  auto panel_of = [](const Lines& lines, int slot) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.rfind("p 1 " + std::to_string(slot) + " ", 0) == 0; });
  };
  EXPECT_TRUE(panel_of(bert, 0)) << "Bert learns Anna's state";
  EXPECT_TRUE(panel_of(anna, 1)) << "Anna learns Bert's state";
  EXPECT_EQ((Lines{"M Members of your party:", "M Anna", "M Bert", "M Total members: 2"}), type("Bert", "/list"));

  // A stranger is not told to forget a party; a member is.
  EXPECT_EQ(Lines{"M Cora isn't a member of your party!"}, type("Anna", "/remove Cora"));
  EXPECT_FALSE(has_line(raw("Cora", ""), "p 2 0"));
  EXPECT_EQ(Lines{"M Usage: /remove player-name"}, type("Anna", "/remove"));
  EXPECT_EQ(Lines{"M Player not found!"}, type("Anna", "/remove Nobody"));
  type("Anna", "/remove Bert");
  bert = raw("Bert", "");
  EXPECT_TRUE(has_line(bert, "M Anna has removed you from the party!")) << ::testing::PrintToString(bert);
  EXPECT_TRUE(has_line(bert, "p 2 0"));

  // Leaving.
  EXPECT_EQ(Lines{"M You are not in a party!"}, type("Cora", "/leave"));
  type("Cora", "/invite Bert");
  type("Bert", "/accept");
  heard("Cora");
  const Lines left = raw("Bert", "T /leave");
  EXPECT_TRUE(has_line(left, "M You are no longer a member of a party.")) << ::testing::PrintToString(left);
  EXPECT_TRUE(has_line(left, "p 2 0"));
}

// "accept" of an inviter who left sends nothing; at the party's limit it answers
// "Party full!".
TEST_F(PartyAndTradeCommands, AcceptingAfterTheInviterLeftOrWhenThePartyIsFull) {
  type("Eden", "/invite Dell");
  heard("Dell");
  // Leaving takes the invitations he made with him: nothing joins Dell to a party.
  log_out("Eden");
  EXPECT_EQ(Lines{"M You don't have an invitation to join a party (or it has expired)."}, type("Dell", "/accept"));
  EXPECT_EQ(Lines{"M You are not in a party!"}, type("Dell", "/leave"));
  log_in("Eden");

  type("Bert", "/invite Anna");
  for (const char* name : {"Anna", "Bert", "Cora", "Dell", "Eden"}) raw(name, "T /zzparty 44");
  EXPECT_EQ(Lines{"M Party full!"}, type("Anna", "/accept"));
}

}  // namespace
