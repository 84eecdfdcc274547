// Item use as a client meets it on the real drelsv: the request's checks and refusals, the
// card room above the inn, and what the bundled world offers: food the eat_food script
// eats, the pocket watch's free look, the town's fountain and the wild horse outside the
// gate.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "common/encoding.h"
#include "common/items/base_codes.h"
#include "common/items/item.h"
#include "common/items/item_queries.h"
#include "common/strings.h"
#include "tests/common/temp_dir.h"
#include "tests/server/received_lines.h"
#include "tests/server/real_server_entry.h"
#include "tests/server/server_harness.h"
#include "tests/server/test_client.h"
#include "tests/server/view_objects.h"
#include "world/view/view_lines.h"

namespace {

// A right click on a square of the first row switches the clicker's state for the tests:
// x 0 holds him, 1 frees him, 2 turns him into a werewolf.
constexpr const char* TEST_SCRIPT = R"(
function right_click(id, x, y, level)
  if y ~= 0 then return 0 end
  if x == 0 then set_health(id, HN_HELD, 1000) end
  if x == 1 then set_health(id, HN_HELD, 0) end
  if x == 2 then set_health(id, HN_WEREWOLF_FORM, -1) end
  return 1
end
)";

// The player file's lines: its level and square, its class, one skill's value.
void move_to_level(std::string& text, int level) {
  const size_t at = text.find("\nZ=1\n");
  if (at != std::string::npos) text.replace(at, 5, "\nZ=" + std::to_string(level) + "\n");
}
void set_skill(std::string& text, int skill, const std::string& value) {
  const size_t start = text.find("\nSK=");
  if (start == std::string::npos) return;
  const size_t end = text.find('\n', start + 1);
  std::vector<std::string> fields;
  split(text.substr(start + 4, end - start - 4), ":", fields);
  if (fields.size() <= static_cast<size_t>(skill)) return;
  fields[static_cast<size_t>(skill)] = value;
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) line += (i ? ":" : "") + fields[i];
  text.replace(start + 4, end - start - 4, line);
}

bool has(const std::deque<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}
bool has_prefix(const std::deque<std::string>& lines, const std::string& prefix) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

class ItemUseOnTheRealServer : public ::testing::Test {
 protected:
  void SetUp() override {
    spit(server.path("scripts/zz_item_use_test.lua"), TEST_SCRIPT);
    // A villager wandering onto the fountain would be fed instead.
    server.remove_spawners();
    ASSERT_TRUE(server.start_listening()) << server.log();
  }

  // A player on the server and the answer to his position question ("L level x y").
  struct Speaker {
    std::unique_ptr<TestClient> client;
    std::string position;
  };
  // What the lines brought, up to the answer of the position question asked after them.
  static std::deque<std::string> answers(Speaker& s, const std::vector<std::string>& sent) {
    for (const std::string& line : sent) s.client->send(line);
    s.client->send("^ i");
    return s.client->receive_until("L " + s.position);
  }
  // Only the message lines among them.
  static std::deque<std::string> said(Speaker& s, const std::vector<std::string>& sent) {
    std::deque<std::string> out;
    for (const std::string& l : answers(s, sent))
      if (l.rfind("M ", 0) == 0) out.push_back(l);
    return out;
  }

  ServerHarness server;
};

TEST_F(ItemUseOnTheRealServer, TheRequestsChecks) {
  // A sextant in his pack, and bread in his bank.
  Speaker checker{enter_at(server, "Checker", 1, 10, 20,
                           [](std::string& text) { text += "ITEM=00000107 1\nITEM=400000c0 1\n"; }),
                  "1 10 20"};
  ASSERT_TRUE(checker.client);
  answers(checker, {});
  EXPECT_EQ(std::deque<std::string>{"M No apple owned!"}, said(checker, {"U c1 10 20 1 0"}));
  EXPECT_EQ(std::deque<std::string>{}, said(checker, {"U 400000c0 10 20 1 0"}));
  EXPECT_TRUE(server.wait_for_log("HACK: Checker using item 400000c0 (loaf of bread) that is hidden or banked"))
      << server.log();
  // Out of reach, off the map, a line short of a number, and held: no answer at all.
  EXPECT_EQ(std::deque<std::string>{},
            said(checker, {"U 107 12 20 1 1", "U 107 10 99999 1 1", "U 107 -7 20 1 1", "U 107 10 20 1",
                            "$ 0 0 1 0 0 0", "U 107 10 20 1 0", "$ 1 0 1 0 0 0"}));
  EXPECT_EQ(std::deque<std::string>{"M You can't use that here."}, said(checker, {"U 107 11 21 1 0"}));
  EXPECT_EQ(std::deque<std::string>{"M Not in werewolf form!"}, said(checker, {"$ 2 0 1 0 0 0", "U 107 10 20 1 0"}));

  // Upstairs in the inn only cards are played.
  Speaker carder{enter_at(server, "Carder", 2, 5, 3,
                          [](std::string& text) {
                            move_to_level(text, 5);
                            text += "ITEM=00000107 1\nITEM=00000811 1\n";
                          }),
                 "5 5 3"};
  ASSERT_TRUE(carder.client);
  answers(carder, {});
  EXPECT_EQ(std::deque<std::string>{"M Only cards allowed to be used here!"}, said(carder, {"U 107 5 3 5 0"}));
  EXPECT_EQ(std::deque<std::string>{"M You can't use that here."}, said(carder, {"U 811 5 3 5 0"}));
}

TEST_F(ItemUseOnTheRealServer, TheTownsFoodWatchAndFountain) {
  Speaker taster{enter_at(server, "Taster", 1, 27, 13,
                          [](std::string& text) { text += "ITEM=000000c0 1\nITEM=0000013e 1\nITEM=00000001 1\n"; }),
                 "1 27 13"};
  ASSERT_TRUE(taster.client);
  answers(taster, {"+"});  // ready: changes near him reach his view
  std::deque<std::string> got = answers(taster, {"U c0 27 13 1 0"});
  EXPECT_TRUE(has(got, "M Mmmm, that feels a lot better.")) << ::testing::PrintToString(got);
  EXPECT_TRUE(has(got, "J c0 1 1")) << "eaten, quietly";
  got = said(taster, {"U 13e 27 13 1 0"});
  ASSERT_EQ(1u, got.size());
  EXPECT_EQ(0u, got[0].rfind("M The time is ", 0)) << got[0];
  // The fountain east of him: in town a blade only gets wet, and the fountain runs dry. His
  // view tells it; a second dip would race the level's upkeep, which refills it by chance.
  EXPECT_EQ(BASE_FOUNTAIN, get_base_code(object_seen_at(answers(taster, {"F"}), 28, 13)));
  got = answers(taster, {"U 1 28 13 1 1"});
  EXPECT_TRUE(has(got, "M Your short sword gets wet.")) << ::testing::PrintToString(got);
  EXPECT_EQ(BASE_DRY_FOUNTAIN, get_base_code(object_seen_at(got, 28, 13))) << ::testing::PrintToString(got);
}

TEST_F(ItemUseOnTheRealServer, AWildHorseGrazesOutsideTheGate) {
  constexpr int TAMING = 26;  // dat/common.cfg
  Speaker ranger{enter_at(server, "Ranger", 1, 35, 25,
                          [](std::string& text) {
                            move_to_level(text, 0);
                            const size_t cls = text.find("\nCLASS=w\n");
                            if (cls != std::string::npos) text.replace(cls, 9, "\nCLASS=g\n");
                            set_skill(text, TAMING, "100");
                            text += "ITEM=000000c5 2\n";
                          }),
                 "0 35 25"};
  ASSERT_TRUE(ranger.client);
  answers(ranger, {});
  const std::deque<std::string> got = answers(ranger, {"U c5 36 25 0 1"});
  EXPECT_TRUE(has(got, "M The horse accepts your offering.") ||
              has(got, "M The horse appears to accept you as its master."))
      << ::testing::PrintToString(got) << server.log();
  EXPECT_TRUE(has(got, "J c5 1 0")) << "the carrot is eaten";
  EXPECT_FALSE(has_prefix(got, "M You have no chance")) << "a ranger of taming 100";
}

// The healer's kit and the resurrection scroll as a client meets them: the living and the
// empty square refuse a scroll, no pet answers the phoenix feather, and a cursed scroll
// kills its reader.
TEST_F(ItemUseOnTheRealServer, ResurrectionScrollsAndTheFeather) {
  Speaker reader{enter_at(server, "Reader", 1, 10, 20,
                          [](std::string& text) {
                            text += "ITEM=00000120 2\nITEM=0000016d 1\nITEM=08000120 1\n";
                          }),
                 "1 10 20"};
  ASSERT_TRUE(reader.client);
  Speaker living{enter_at(server, "Living", 2, 11, 20, [](std::string&) {}), "1 11 20"};
  ASSERT_TRUE(living.client);
  answers(living, {});
  answers(reader, {});
  EXPECT_EQ(std::deque<std::string>{"M That player isn't dead."}, said(reader, {"U 120 11 20 1 1"}));
  EXPECT_EQ(std::deque<std::string>{"M There is no one there to resurrect."}, said(reader, {"U 120 9 20 1 1"}));
  EXPECT_EQ(std::deque<std::string>{"M You don't have a pet."}, said(reader, {"U 16d 10 20 1 0"}));
  const std::deque<std::string> got = answers(reader, {"U 8000120 10 20 1 0"});
  EXPECT_TRUE(has(got, "M The resurrection goes horribly wrong ...")) << ::testing::PrintToString(got);
  EXPECT_TRUE(has_prefix(got, "J 8000120 1")) << "the scroll is spent";
  EXPECT_TRUE(server.wait_for_log("Reader")) << server.log();
}

}  // namespace
