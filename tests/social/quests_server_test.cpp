// Quests on the real server, in the bundled Riverford: the townsfolk and quest givers on
// their squares, the talk request beside them and further off, the quest marker over a
// giver, taking and handing in the lost locket, the poacher hunt, the walk to the east field,
// the reeve's letter and the temple's chain, and the quest calls a script makes. One server
// serves the whole suite; each test has its own characters.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/items/item_queries.h"
#include "common/strings.h"
#include "social/quest_file.h"
#include "tests/common/temp_dir.h"
#include "tests/server/real_server_entry.h"
#include "tests/server/received_lines.h"
#include "tests/server/server_harness.h"
#include "tests/server/test_client.h"
#include "tests/server/view_objects.h"

namespace {

using received::Lines;
using received::starts_with;

// Chat lines starting with a word drive the test: items given and counted, and the quest
// calls scripts make.
const char* const SCRIPT = R"lua(
function local_chat(id, text)
  local word, a, b = text:match("^(%a+) ?(%S*) ?(%S*)")
  if word == "give" then
    give_item(id, Item(tonumber(a)), tonumber(b))
  elseif word == "bank" then
    remove_item(id, Item(tonumber(a)), 1, false)
    give_item(id, Item(tonumber(a) | 0x40000000), 1)
  elseif word == "drop" then
    remove_item(id, Item(tonumber(a)), 1, false)
  elseif word == "qty" then
    send_message(id, "qty=" .. get_player_item_qty(id, Item(tonumber(a))))
  elseif word == "cleanup" then
    quest_cleanup(tonumber(a), id)
  elseif word == "reload" then
    reload_quests(tonumber(a))
  elseif word == "count" then
    local n = 0
    local l = get_map_ptr(1)
    for y = 0, 29 do
      for x = 0, 43 do
        local s = get_sent_ptr_xyz(x, y, 1)
        if s and s.name == a:gsub("_", " ") then n = n + 1 end
      end
    end
    send_message(id, "count=" .. n)
  elseif word == "hurt" then
    get_player_ptr(id, false).hp = 1
  elseif word == "strike" then
    -- The speaker's blow that kills the named creature, carried out as an attack so decided.
    for y = 0, 29 do
      for x = 0, 43 do
        local s = get_sent_ptr_xyz(x, y, 1)
        if s and s.name == a:gsub("_", " ") then attack_cleanup(get_player_ptr(id, false), s, ATR_KILL, s.hp, ATT_NORMAL, 0) end
      end
    end
    -- The fight is over at once: his leaving is not held back.
    get_player_ptr(id, false).cooloffs[CO_COMBAT] = 0
  elseif word == "wound" or word == "guardkill" then
    -- The speaker's blow of one point, or a town guard's killing blow, on the named creature.
    for y = 0, 29 do
      for x = 0, 43 do
        local s = get_sent_ptr_xyz(x, y, 1)
        if s and s.name == a:gsub("_", " ") then
          if word == "wound" then
            attack_cleanup(get_player_ptr(id, false), s, ATR_HIT, 1, ATT_NORMAL, 0)
          else
            local guard = spawn_near(0x226, x, y, 1, false)
            guard:set_name("Town guard")
            guard.immobile = true
            attack_cleanup(guard, s, ATR_KILL, s.hp, ATT_NORMAL, 0)
            -- Gone again at the next tick, out of the other tests' way.
            guard.time_alive = 0
          end
        end
      end
    end
    get_player_ptr(id, false).cooloffs[CO_COMBAT] = 0
  elseif word == "fill" then
    -- A full pack: as many things of his own as it holds.
    for i = 0, 59 do give_item(id, Item(0x400 + i), 1, true) end
  elseif word == "unfill" then
    for i = 0, 59 do remove_item(id, Item(0x400 + i), 1, true) end
  elseif word == "hide" then
    set_health(id, HN_INVISIBLE, tonumber(a))
  elseif word == "merchant" then
    local m = spawn_at(0x21d, tonumber(a), tonumber(b), 1, false)
    m.typ = 1
    m.all_hours_merch = true
    m.immobile = true
  end
end
)lua";

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A character's line without its colours and keyword marks (bytes below 32).
std::string plain(const std::string& line) {
  std::string out;
  for (char c : line)
    if (static_cast<unsigned char>(c) >= 32) out += c;
  return out;
}

bool has_line_with(const Lines& lines, const std::string& part) {
  for (const std::string& l : lines)
    if (contains(plain(l), part)) return true;
  return false;
}

bool has_line(const Lines& lines, const std::string& line) {
  for (const std::string& l : lines)
    if (l == line) return true;
  return false;
}

// The creature id of the "T" line (the talk box opened); -1 when none.
int talk_box(const Lines& lines) {
  for (const std::string& l : lines)
    if (l.size() > 2 && starts_with(l, "T ") && l.find_first_not_of("0123456789", 2) == std::string::npos)
      return std::stoi(l.substr(2));
  return -1;
}

// The words the speaker's lines mark for the player to say (a keyword opens with byte 22 and
// ends at the colour byte after it), as the client's talk box offers them.
std::vector<std::string> marked_words(const Lines& lines, const std::string& speaker) {
  std::vector<std::string> words;
  const std::string head = "M " + speaker + ": ";
  for (const std::string& l : lines) {
    if (!starts_with(l, head)) continue;
    for (size_t at = l.find('\x16'); at != std::string::npos; at = l.find('\x16', at + 1)) {
      size_t end = at + 1;
      while (end < l.size() && static_cast<unsigned char>(l[end]) >= 32) ++end;
      words.push_back(l.substr(at + 1, end - at - 1));
    }
  }
  return words;
}

// The name shown for the creature in the last identity line about it; "-" when none.
std::string shown_name(const Lines& lines, int id) {
  std::string name = "-";
  const std::string head = "i\t" + std::to_string(id) + "\t";
  for (const std::string& l : lines) {
    if (!starts_with(l, head)) continue;
    std::istringstream in(l);
    std::string field;
    for (int i = 0; i < 4 && std::getline(in, field, '\t'); ++i) name = field;
  }
  return name;
}

std::string item_number(const Item& item) { return std::to_string(static_cast<int32_t>(item.code)); }

class QuestServer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new ServerHarness;
    // The town without its wandering folk and guards (they could take a square a test
    // uses); its miller, a talking character of the level file, stays.
    // The world's own quests, before the test adds its two.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(server_->path("quests")))
      if (entry.is_regular_file()) bundled_quests_.push_back(entry.path().string());
    const std::string fea = server_->path("smaps/lvl001.fea");
    std::istringstream in(slurp(fea));
    std::string kept;
    for (std::string line; std::getline(in, line);)
      if (!starts_with(line, "spawner") || contains(line, "npc|")) kept += line + "\n";
    spit(fea, kept);
    spit(server_->path("scripts/zz_quest_test.lua"), SCRIPT);
    // Accounts of the suite's own, whose new characters leave the others' minute alone.
    const std::string passwd = server_->path("etc/passwd.txt");
    spit(passwd, slurp(passwd) + "quest tests:tester6:tester6-pw\nquest tests:tester7:tester7-pw\n"
                                 ":locket1:locket1-pw\n:locket2:locket2-pw\n");
    // Two quests of the test's own: one whose reward is itself, and one without title or
    // reward.
    spit(server_->path("quests/loop.txt"),
         "id 14 Loop\nxp 0\nnpc 203\nLooper\nagain\nloc 24 25 1\ngoal no_goal\nrewardtype quest\nreward 14 1\n"
         "infinite 2\nrequires 0\n \nRound we go.\n\n\n\nLooping.\n");
    spit(server_->path("quests/quiet.txt"),
         "id 15\nxp 10\nnpc 203\nQuiet\nhush\nloc 26 25 1\ngoal no_goal\nrewardtype item\nreward 100 0\n"
         "infinite 0\nrequires 0\n \nThank you, quietly.\n\n\n\nShh.\n");
    ASSERT_TRUE(server_->start_listening()) << server_->log();
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
    bundled_quests_.clear();
  }
  // Every character quits, so that the next test finds free player slots.
  void TearDown() override {
    const int expected = removals() + static_cast<int>(clients_.size());
    for (auto& [name, client] : clients_) client->send("q");
    server_->wait_for_log_count(") quit/removed.", expected);
    EXPECT_GE(removals(), expected);
    clients_.clear();
  }
  static int removals() {
    const std::string log = server_->log();
    int n = 0;
    for (size_t at = log.find(") quit/removed."); at != std::string::npos; at = log.find(") quit/removed.", at + 1)) ++n;
    return n;
  }
  // The character quits; back once the server has taken him out.
  void leave(const std::string& name) {
    const int expected = removals() + 1;
    clients_.at(name)->send("q");
    EXPECT_TRUE(server_->wait_for_log_count(") quit/removed.", expected)) << name;
    clients_.erase(name);
  }

  // A new character at (x, y) of Riverford; the lines he received on entering.
  Lines enter(const std::string& name, int account, int x, int y) {
    return enter(name, "tester" + std::to_string(account), x, y);
  }
  Lines enter(const std::string& name, const std::string& account, int x, int y) {
    clients_[name] = enter_account_on_level(*server_, name, account, 1, x, y);
    clients_[name]->send("+");
    return exchange(name, "");
  }
  Lines exchange(const std::string& name, const std::string& line) {
    TestClient& c = *clients_.at(name);
    if (!line.empty()) c.send(line);
    const std::string mark = "mark" + std::to_string(++marks_);
    c.send("E " + mark);
    return c.receive_until("M \x17" + name + " " + mark);
  }
  Lines talk(const std::string& name, int x, int y) {
    return exchange(name, "t " + std::to_string(x) + " " + std::to_string(y) + " 0 0");
  }
  Lines say_to(const std::string& name, int npc, const std::string& words) {
    return exchange(name, "T\x1f" + std::to_string(npc) + "\x1f" + words);
  }
  // No poacher of an earlier test left alive: one who lives is another hunter's, and a hunt
  // asked for meanwhile makes none of its own. The character strikes any down.
  void no_poacher_left(const std::string& name) {
    exchange(name, "T strike Grub_the_poacher");
    ASSERT_TRUE(has_line(exchange(name, "T count Grub_the_poacher"), "M count=0"));
  }
  int qty(const std::string& name, const Item& item) {
    for (const std::string& l : exchange(name, "T qty " + item_number(item)))
      if (starts_with(l, "M qty=")) return std::stoi(l.substr(6));
    return -1;
  }

  static ServerHarness* server_;
  static int marks_;
  static std::vector<std::string> bundled_quests_;
  std::map<std::string, std::unique_ptr<TestClient>> clients_;
};

ServerHarness* QuestServer::server_ = nullptr;
int QuestServer::marks_ = 0;
std::vector<std::string> QuestServer::bundled_quests_;

TEST_F(QuestServer, TheMillerAndTheTownsfolkStandWhereTheirLinesSay) {
  enter("Ann", 1, 26, 17);
  const Lines miller = talk("Ann", 27, 17);
  EXPECT_GE(talk_box(miller), 100) << server_->log();
  EXPECT_TRUE(has_line_with(miller, "Flour, fresh from the mill!")) << ::testing::PrintToString(miller);
  EXPECT_TRUE(has_line(exchange("Ann", "T count Oswin_the_miller"), "M count=1"));
  EXPECT_TRUE(has_line(exchange("Ann", "T count Tobin_the_cooper"), "M count=1"));
  EXPECT_TRUE(has_line(exchange("Ann", "T count Bertha_the_baker"), "M count=1"));
  EXPECT_TRUE(server_->wait_for_log("8 quests loaded"));
  // Two squares off, the own square, off the level.
  EXPECT_TRUE(has_line(talk("Ann", 28, 17), "M No-one there!"));
  EXPECT_TRUE(has_line(talk("Ann", 26, 17), "M Hit ENTER to message other players."));
  EXPECT_TRUE(has_line(talk("Ann", -1, 90), "M No-one there!"));
  // A malformed request, or one naming a square no level has, brings nothing and is
  // refused with one log line.
  for (const char* line : {"t 27", "t 27 17 0", "t 27 17 -1 0", "t 27 17 0 4294967296", "t x 17 0 0",
                           "t 27 9999 0 0"}) {
    SCOPED_TRACE(line);
    const int refusals = server_->count_in_log("refused 't' from Ann");
    const Lines got = exchange("Ann", line);
    EXPECT_EQ(-1, talk_box(got));
    EXPECT_FALSE(has_line_with(got, "No-one there!"));
    EXPECT_TRUE(server_->wait_for_log_count("refused 't' from Ann", refusals + 1));
    EXPECT_EQ(refusals + 1, server_->count_in_log("refused 't' from Ann"));
  }
  // Placing the level's quest characters again places no second one.
  exchange("Ann", "T reload 1");
  EXPECT_TRUE(has_line(exchange("Ann", "T count Hilde_the_widow"), "M count=1"));
}

// A newcomer knows no quest's word: the giver of each of the world's quest files, greeted,
// marks the word that starts it, or words whose answers lead on to it. The walk says only
// the marked words and the talk box's own three, each once, nearest first, until the
// quest is offered (or, one finished by the talk alone, done).
TEST_F(QuestServer, EveryGiverLeadsFromHisGreetingToHisQuestByTheWordsHeMarks) {
  ASSERT_FALSE(bundled_quests_.empty());
  constexpr int BESIDE[][2] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}, {-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
  constexpr size_t MOST_WORDS = 40;
  int walkers = 0;
  for (const std::string& file : bundled_quests_) {
    Quest quest;
    ASSERT_EQ(nullptr, parse_quest(slurp(file), quest)) << file;
    SCOPED_TRACE(file);
    // A new character on a free square beside the giver (a taken one puts him elsewhere).
    std::string walker;
    int giver = -1;
    Lines greeting;
    for (const auto& d : BESIDE) {
      walker = "Walker" + std::to_string(++walkers);
      auto client = enter_on_level(*server_, walker, 1 + walkers % 5, quest.npc_level, quest.npc_x + d[0],
                                   quest.npc_y + d[1]);
      ASSERT_TRUE(client);
      clients_[walker] = std::move(client);
      exchange(walker, "+");
      greeting = talk(walker, quest.npc_x, quest.npc_y);
      giver = talk_box(greeting);
      if (giver >= 0) break;
      leave(walker);
    }
    ASSERT_GE(giver, 100) << quest.npc_name << " answers nobody beside him";
    std::deque<std::string> to_say;
    for (const std::string& w : marked_words(greeting, quest.npc_name)) to_say.push_back(w);
    for (const char* w : {"bye", "job", "time"}) to_say.push_back(w);
    std::set<std::string> said;
    std::string walk;
    bool taken = false;
    while (!taken && !to_say.empty() && said.size() < MOST_WORDS) {
      const std::string word = to_say.front();
      to_say.pop_front();
      if (!said.insert(to_lower(word)).second) continue;
      walk += " " + word;
      const Lines answer = say_to(walker, giver, word);
      taken = has_line(answer, "M \x1aQuest \"" + quest.title + "\" ordained!") ||
              has_line(answer, "M \x1aQuest \"" + quest.title + "\" complete!");
      for (const std::string& w : marked_words(answer, quest.npc_name)) to_say.push_back(w);
    }
    EXPECT_TRUE(taken) << quest.npc_name << " never offered \"" << quest.title << "\" (its word \"" << quest.keyword
                       << "\"); said:" << walk;
    leave(walker);
  }
}

TEST_F(QuestServer, TheLostLocketIsTakenHandedInAndThenDone) {
  const Lines entered = enter("Bea", 2, 15, 22);
  EXPECT_EQ(Item(0xa00), object_seen_at(entered, 16, 16)) << "the locket lies by the pond";
  const Lines greeting = talk("Bea", 14, 22);
  const int hilde = talk_box(greeting);
  ASSERT_GE(hilde, 100) << server_->log();
  EXPECT_TRUE(has_line_with(greeting, "Every morning I walk to the pond."));
  EXPECT_EQ("Hilde the widow!", shown_name(entered, hilde));

  const Lines offered = say_to("Bea", hilde, "quest");
  EXPECT_TRUE(has_line_with(offered, "slipped from my neck by the mill-pond"));
  EXPECT_TRUE(has_line(offered, "M \x1aQuest \"Lost Locket\" ordained!"));
  EXPECT_TRUE(has_line(offered, "M \x09Type /aq to see your active quests. Type /cq to see your completed quests."));
  EXPECT_EQ("Hilde the widow?", shown_name(offered, hilde));
  EXPECT_EQ(1, qty("Bea", make_start_token(1)));

  const Lines again = say_to("Bea", hilde, "quest please");
  EXPECT_TRUE(has_line_with(again, "slipped from my neck"));
  EXPECT_FALSE(has_line_with(again, "ordained"));
  EXPECT_EQ(1, qty("Bea", make_start_token(1)));

  exchange("Bea", "T give " + item_number(Item(0xa00)) + " 1");
  const int gold = qty("Bea", Item(0x100));
  const Lines handed = say_to("Bea", hilde, "quest");
  EXPECT_TRUE(has_line_with(handed, "You found it! Bless you."));
  EXPECT_TRUE(has_line(handed, "A 6 0 0 100 quib 0 0 0 N 0 0"));
  EXPECT_TRUE(has_line(handed, "M \x1aQuest \"Lost Locket\" complete!"));
  EXPECT_EQ("Hilde the widow", shown_name(handed, hilde));
  EXPECT_EQ(0, qty("Bea", Item(0xa00)));
  EXPECT_EQ(gold + 25, qty("Bea", Item(0x100)));
  EXPECT_EQ(0, qty("Bea", make_start_token(1)));
  EXPECT_EQ(1, qty("Bea", make_token(1)));
  // Her view anew: the locket no longer lies by the pond for one who gave it back.
  EXPECT_TRUE(std::any_of(handed.begin(), handed.end(), [](const std::string& l) { return starts_with(l, "F"); }));
  EXPECT_NE(Item(0xa00), object_seen_at(handed, 16, 16));

  exchange("Bea", "T give " + item_number(Item(0xa00)) + " 1");
  const Lines done = say_to("Bea", hilde, "quest");
  EXPECT_TRUE(has_line_with(done, "more than a locket")) << ::testing::PrintToString(done);
  EXPECT_FALSE(has_line_with(done, "complete!"));
  EXPECT_EQ(1, qty("Bea", Item(0xa00)));
}

TEST_F(QuestServer, TheLocketLiesByThePondForThoseOnTheQuest) {
  enter("Cid", 3, 16, 16);
  EXPECT_TRUE(has_line_with(exchange("Cid", "g 16 16 1 1"), "You are not on this quest!"));
  exchange("Cid", "T give " + item_number(make_start_token(1)) + " 1");
  const Lines picked = exchange("Cid", "g 16 16 1 1");
  EXPECT_TRUE(has_line_with(picked, "return to Hilde the widow")) << server_->log();
  EXPECT_EQ(1, qty("Cid", Item(0xa00)));
}

// The locket lies for each player on the quest to take his own copy: once one is in a
// player's pack (or his bank) the ground shows him no second one, while others still see it.
TEST_F(QuestServer, TheLocketLeavesTheGroundOnlyForWhoHoldsIt) {
  const Item locket(0xa00);
  enter("Lia", "locket1", 16, 17);
  enter("Mo", "locket2", 15, 17);
  exchange("Lia", "T give " + item_number(make_start_token(1)) + " 1");
  const Lines picked = exchange("Lia", "g 16 16 1 1");
  ASSERT_EQ(1, qty("Lia", locket)) << ::testing::PrintToString(picked);
  EXPECT_TRUE(std::any_of(picked.begin(), picked.end(), [](const std::string& l) { return starts_with(l, "F"); }))
      << "the pick-up shows her the ground anew";
  EXPECT_NE(locket, object_seen_at(picked, 16, 16));
  // Each one's view anew (a step onto his own square): the bystander, who is on no quest,
  // still sees it; the holder does not.
  EXPECT_EQ(locket, object_seen_at(exchange("Mo", "m 15 17 1 15 17 1"), 16, 16));
  EXPECT_NE(locket, object_seen_at(exchange("Lia", "m 16 17 1 16 17 1"), 16, 16));
  // Put in her bank it is still hers: the ground shows her none and gives her none.
  exchange("Lia", "T bank " + item_number(locket));
  ASSERT_EQ(1, qty("Lia", put_in_bank(locket)));
  EXPECT_NE(locket, object_seen_at(exchange("Lia", "m 16 17 1 16 17 1"), 16, 16));
  EXPECT_TRUE(has_line(exchange("Lia", "g 16 16 1 1"), "M You already have that quest item!"));
  // Once she has none, it lies there for her again.
  exchange("Lia", "T drop " + item_number(put_in_bank(locket)));
  ASSERT_EQ(0, qty("Lia", put_in_bank(locket)));
  EXPECT_EQ(locket, object_seen_at(exchange("Lia", "m 16 17 1 16 17 1"), 16, 16));
}

TEST_F(QuestServer, ThePoacherIsMadeForTheHunterAndHisUrnCompletesTheHunt) {
  enter("Dan", 4, 24, 22);
  const int captain = talk_box(talk("Dan", 25, 22));
  ASSERT_GE(captain, 100);
  const Lines hurt = exchange("Dan", "T hurt");
  const Lines refused = say_to("Dan", captain, "hunt");
  EXPECT_TRUE(has_line_with(refused, "Get yourself mended first.")) << ::testing::PrintToString(refused) << server_->log();
  EXPECT_EQ(0, qty("Dan", make_start_token(2)));
  // Mended (a fresh character of another account), he is sent out.
  enter("Eve", 5, 24, 21);
  no_poacher_left("Eve");
  const Lines sent = say_to("Eve", captain, "hunt");
  EXPECT_TRUE(has_line_with(sent, "Grub the poacher has been at the town's game again."));
  EXPECT_TRUE(has_line(exchange("Eve", "T count Grub_the_poacher"), "M count=1"));
  // Asking again while Grub lives repeats the errand and makes no second poacher.
  EXPECT_TRUE(has_line_with(say_to("Eve", captain, "hunt"), "Grub the poacher has been"));
  EXPECT_TRUE(has_line(exchange("Eve", "T count Grub_the_poacher"), "M count=1"));
  // The kill (its token and the urn, as a kill gives them) is handed in.
  exchange("Eve", "T give " + item_number(make_kill_token(2)) + " 1");
  EXPECT_TRUE(has_line_with(say_to("Eve", captain, "hunt"), "Grub the poacher has been"))
      << "without the urn the hunt is not done";
  exchange("Eve", "T give " + item_number(Item(0x45c)) + " 1");
  const Lines done = say_to("Eve", captain, "hunt");
  EXPECT_TRUE(has_line_with(done, "The urn, and Grub gone. Well done."));
  EXPECT_TRUE(has_line_with(done, "the town is safer for it"));
  EXPECT_TRUE(has_line(done, "M \x1aQuest \"The Poacher\" complete!"));
  EXPECT_EQ(0, qty("Eve", Item(0x45c)));
  EXPECT_EQ(0, qty("Eve", make_kill_token(2)));
}

// The hunter strikes Grub down himself: the kill meets the hunt's goal once, with one
// message, one kill token and the one urn Grub carried.
TEST_F(QuestServer, KillingGrubMeetsTheHuntOnce) {
  enter("Kit", 3, 24, 23);
  const int captain = talk_box(talk("Kit", 25, 22));
  ASSERT_GE(captain, 100);
  no_poacher_left("Kit");
  ASSERT_TRUE(has_line_with(say_to("Kit", captain, "hunt"), "Grub the poacher has been"));
  ASSERT_TRUE(has_line(exchange("Kit", "T count Grub_the_poacher"), "M count=1"));
  const Lines killed = exchange("Kit", "T strike Grub_the_poacher");
  EXPECT_TRUE(has_line(exchange("Kit", "T count Grub_the_poacher"), "M count=0")) << "Grub is dead";
  EXPECT_EQ(1, std::count_if(killed.begin(), killed.end(), [](const std::string& l) {
              return contains(plain(l), "Quest complete! You should return to Captain Brannock for your reward.");
            })) << ::testing::PrintToString(killed);
  EXPECT_EQ(1, qty("Kit", make_kill_token(2)));
  EXPECT_EQ(1, qty("Kit", Item(0x45c))) << "one urn";
  const Lines done = say_to("Kit", captain, "hunt");
  EXPECT_TRUE(has_line(done, "M \x1aQuest \"The Poacher\" complete!")) << ::testing::PrintToString(done);
}

// Grub struck by the hunter and by a helper also on the hunt, then killed by somebody else:
// the urn reaches the hunter whose Grub it was (at his feet when his pack is full), he alone
// is told the hunt is done, and he hands it in.
TEST_F(QuestServer, WhoeverKillsGrubTheUrnReachesTheHunterWhoThenHandsItIn) {
  const struct {
    const char* hunter;
    const char* helper;
    bool guard_kills;  // else the helper
    bool full_pack;
  } cases[] = {
      {"Lea", "Max", true, false},
      {"Nia", "Oto", false, true},
  };
  const auto told_done = [](const Lines& lines) {
    return std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
      return contains(plain(l), "Quest complete! You should return to Captain Brannock for your reward.");
    });
  };
  const Item urn(0x45c);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hunter);
    enter(c.hunter, 6, 24, 23);
    enter(c.helper, 7, 24, 21);
    const int captain = talk_box(talk(c.hunter, 25, 22));
    ASSERT_GE(captain, 100);
    no_poacher_left(c.helper);
    ASSERT_TRUE(has_line_with(say_to(c.hunter, captain, "hunt"), "Grub the poacher has been"));
    exchange(c.helper, "T give " + item_number(make_start_token(2)) + " 1");
    exchange(c.helper, "T wound Grub_the_poacher");
    exchange(c.hunter, "T wound Grub_the_poacher");
    ASSERT_TRUE(has_line(exchange(c.hunter, "T count Grub_the_poacher"), "M count=1")) << "two points do not kill";
    if (c.full_pack) exchange(c.hunter, "T fill");

    const Lines by_killer = exchange(c.guard_kills ? c.hunter : c.helper,
                                     c.guard_kills ? "T guardkill Grub_the_poacher" : "T strike Grub_the_poacher");
    const Lines to_hunter = c.guard_kills ? by_killer : exchange(c.hunter, "");
    const Lines to_helper = c.guard_kills ? exchange(c.helper, "") : by_killer;
    EXPECT_TRUE(has_line(exchange(c.hunter, "T count Grub_the_poacher"), "M count=0")) << "Grub is dead";
    EXPECT_EQ(1, told_done(to_hunter)) << ::testing::PrintToString(to_hunter);
    EXPECT_EQ(0, told_done(to_helper)) << "the helper has no urn to bring " << ::testing::PrintToString(to_helper);
    EXPECT_EQ(0, qty(c.helper, urn));
    EXPECT_EQ(0, qty(c.helper, make_kill_token(2)));
    EXPECT_EQ(1, qty(c.hunter, make_kill_token(2)));
    if (c.full_pack) {
      EXPECT_EQ(0, qty(c.hunter, urn));
      EXPECT_TRUE(has_line_with(to_hunter, "Inventory full, ")) << ::testing::PrintToString(to_hunter);
      EXPECT_EQ(get_base_code(urn), get_base_code(object_seen_at(to_hunter, 24, 23))) << "the urn lies at his feet";
      exchange(c.hunter, "T unfill");
      exchange(c.hunter, "g 24 23 1 0");
    }
    EXPECT_EQ(1, qty(c.hunter, urn));
    const Lines done = say_to(c.hunter, captain, "hunt");
    EXPECT_TRUE(has_line(done, "M \x1aQuest \"The Poacher\" complete!")) << ::testing::PrintToString(done);
    EXPECT_EQ(0, qty(c.hunter, urn));
    leave(c.hunter);
    leave(c.helper);
  }
}

TEST_F(QuestServer, ALetterReachesItsReceiverWhoThenSaysHisOwnLine) {
  enter("Fay", 1, 14, 24);
  const int reeve = talk_box(talk("Fay", 13, 24));
  ASSERT_GE(reeve, 100);
  EXPECT_TRUE(has_line_with(say_to("Fay", reeve, "letter"), "Take this letter to Tobin"));
  EXPECT_EQ(1, qty("Fay", Item(0xa01)));
  enter("Gil", 2, 28, 24);
  const Lines plain = talk("Gil", 29, 24);
  EXPECT_TRUE(has_line_with(plain, "Nothing leaks that I have made."));
  EXPECT_FALSE(has_line_with(plain, "Word from the reeve"));
  // Gil takes on the letter too, and brings it.
  exchange("Gil", "T give " + item_number(make_start_token(4)) + " 1");
  exchange("Gil", "T give " + item_number(Item(0xa01)) + " 1");
  const Lines delivered = talk("Gil", 29, 24);
  EXPECT_TRUE(has_line_with(delivered, "Word from the reeve at last!"));
  EXPECT_FALSE(has_line_with(delivered, "Nothing leaks")) << "the completion text ends the talk";
  EXPECT_TRUE(has_line(delivered, "M \x1aQuest \"The Reeve's Letter\" complete!"));
  EXPECT_EQ(0, qty("Gil", Item(0xa01)));
  EXPECT_EQ(1, qty("Gil", make_token(4)));
  EXPECT_TRUE(has_line_with(talk("Gil", 29, 24), "Nothing leaks that I have made."));
}

TEST_F(QuestServer, HiddenPlayersAndMerchantsGetTheirOwnAnswers) {
  enter("Ivo", 4, 26, 17);
  exchange("Ivo", "T merchant 25 17");
  EXPECT_TRUE(has_line(talk("Ivo", 25, 17), "M Merchant/trainer: Press b to buy, or B to sell!"));
  exchange("Ivo", "T hide 600");
  const Lines hidden = talk("Ivo", 27, 17);
  EXPECT_TRUE(has_line(hidden, "M You cannot speak with NPC's while hidden."));
  EXPECT_EQ(-1, talk_box(hidden));
  exchange("Ivo", "T hide 0");
  EXPECT_GE(talk_box(talk("Ivo", 27, 17)), 100);
}

TEST_F(QuestServer, TheTempleErrandLeadsToTheCandlesAndAChainToItselfEnds) {
  enter("Hal", 3, 4, 8);
  const int agna = talk_box(talk("Hal", 5, 8));
  ASSERT_GE(agna, 100);
  const Lines chained = say_to("Hal", agna, "errand");
  EXPECT_TRUE(has_line_with(chained, "Brother Odo needs a pair of hands"));
  EXPECT_TRUE(has_line(chained, "M \x1aQuest \"Temple Errand\" complete!"));
  EXPECT_TRUE(has_line_with(chained, "step beside it on its west side and light them"));
  EXPECT_TRUE(has_line(chained, "M \x1aQuest \"The Candles\" ordained!"));
  EXPECT_EQ(1, qty("Hal", make_start_token(6)));
  // A script completes it.
  const Lines cleaned = exchange("Hal", "T cleanup 6");
  EXPECT_TRUE(has_line(cleaned, "M \x1aQuest \"The Candles\" complete!"));
  EXPECT_EQ(1, qty("Hal", make_token(6)));
}

// A walk ends where its text says: the candles on the altar's west side, Old Tam's field
// beside his signpost outside the walls. One step onto the square finishes it.
TEST_F(QuestServer, AWalkEndsOnTheSquareItsTextNames) {
  const struct {
    const char* name;
    int quest, level, from_x, from_y, to_x, to_y;
    const char* title;
  } walks[] = {
      {"Ned", 6, 1, 5, 4, 6, 4, "The Candles"},
      {"Ola", 3, 0, 43, 18, 44, 17, "The East Field"},
  };
  int account = 4;
  for (const auto& w : walks) {
    SCOPED_TRACE(w.title);
    auto walker = enter_on_level(*server_, w.name, account++, w.level, w.from_x, w.from_y);
    ASSERT_TRUE(walker);
    clients_[w.name] = std::move(walker);
    exchange(w.name, "T give " + item_number(make_start_token(w.quest)) + " 1");
    const std::string step = "m " + std::to_string(w.to_x) + " " + std::to_string(w.to_y) + " " +
                             std::to_string(w.level) + " " + std::to_string(w.from_x) + " " + std::to_string(w.from_y) + " 1";
    const Lines done = exchange(w.name, step);
    EXPECT_TRUE(has_line(done, std::string("M \x1aQuest \"") + w.title + "\" complete!")) << ::testing::PrintToString(done);
  }
}

TEST_F(QuestServer, ARewardChainingToItselfEndsAndAnUntitledQuestSaysNoQuestLines) {
  enter("Jon", 5, 25, 25);
  const int looper = talk_box(talk("Jon", 24, 25));
  const int quiet = talk_box(talk("Jon", 26, 25));
  ASSERT_GE(looper, 100);
  ASSERT_GE(quiet, 100);
  const Lines looped = say_to("Jon", looper, "again");
  EXPECT_TRUE(has_line(looped, "M \x1aQuest \"Loop\" complete!")) << ::testing::PrintToString(looped);
  EXPECT_TRUE(server_->wait_for_log("the chain of quests ends at quest 14"));
  EXPECT_EQ(1, qty("Jon", make_token(0x14)));
  // infinite 2: done at once again, and the chain ends again.
  EXPECT_TRUE(has_line_with(say_to("Jon", looper, "again"), "Round we go."));

  const int gold = qty("Jon", Item(0x100));
  const Lines hushed = say_to("Jon", quiet, "hush");
  EXPECT_TRUE(has_line_with(hushed, "Thank you, quietly."));
  EXPECT_TRUE(has_line(hushed, "A 6 0 0 10 quib 0 0 0 N 0 0"));
  EXPECT_FALSE(has_line_with(hushed, "Quest")) << ::testing::PrintToString(hushed);
  EXPECT_EQ(gold, qty("Jon", Item(0x100))) << "reward quantity 0 pays nothing";
  EXPECT_EQ(1, qty("Jon", make_token(0x15)));
}

}  // namespace
