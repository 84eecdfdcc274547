// The lines that describe the world around the player: the objects in view, the
// position refresh, the moves of beings, who a being is, tile changes and move answers.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "client/client.h"
#include "client/dispatch_state.h"
#include "client/input_state.h"
#include "client/level_cache.h"
#include "client/local_player.h"
#include "client/object_lists.h"
#include "client/play_state.h"
#include "client/registry/ids.h"
#include "client/registry/object_grid.h"
#include "client/registry/party.h"
#include "client/world_messages.h"
#include "common/config.h"
#include "common/encoding.h"
#include "common/items/item.h"
#include "common/net/transfer.h"
#include "platform/clock.h"
#include "tests/client/dispatch_fixture.h"

namespace {

using Lines = std::vector<std::string>;
// ASCII code 30, the record separator: it stands in front of each view record, between the beings
// of a movement line and before a position refresh that closes a view on the same line.
constexpr char RS = 30;

// A view record as the server writes it.
struct Record {
  int id;
  Item item;
  int x, y;
  int light = -1, health = 100;
  char align = 'e';
  bool large = false;
  int status = 0;
  int facing = 3;
  // Counted from the front: 5 leaves out only the facing, 4 leaves out the packed view state as
  // well. It must not exceed 6, the size of the array in record().
  int fields = 6;  // how many of its fields are written
};

// The separator comes first, so records can be appended straight after a head such as G2 and after
// one another.
std::string record(const Record& r) {
  const std::string f[] = {encode_b222(r.id), Item::compact_str(r.item), encode_b222(r.x), encode_b222(r.y),
                           pack_view_state(r.light, r.health, r.align, r.large, static_cast<int16_t>(r.status)),
                           std::to_string(r.facing)};
  std::string out(1, RS);
  for (int i = 0; i < r.fields; ++i) out += (i ? " " : "") + f[i];
  return out;
}

// Ends without a separator or a token, so a caller can append a move token as a fourth field.
std::string position(int x, int y, int level) {
  return "R " + encode_b222(x) + " " + encode_b222(y) + " " + encode_b222(level);
}

// "o id x y level code step health status facing" as one chunk.
std::string being(int id, int x, int y, int level, int code, int step, int health, int status, int facing) {
  std::string out = "o";
  for (int v : {id, x, y, level, code, step, health, status}) out.append(" ").append(encode_b222(v));
  return out + " " + std::to_string(facing);
}

class WorldLines : public DispatchTest {
 protected:
  // In these tests level 1 is therefore "here", level 2 is "elsewhere", and column 30 is just
  // outside the map. The timers start at T0, so a test can place a tick relative to it.
  WorldLines() {
    cmap.set_size(30, 30, false);
    cmap.level = 1;
    client.timers.restart(T0);
  }

  // Beings of the ids in view, the one at i on cell (i + 1, i + 1); the last of them a party
  // member, with the map view open.
  void beings_in_view(std::initializer_list<int> ids) {
    int cell = 1;
    for (const int id : ids) {
      objlist.add_object_default(id, 'i', Item(0x2A0), cell, cell, -1);
      ++cell;
    }
    // The last id is read through end() - 1, so the list must not be empty.
    party_member member;
    member.id = *(ids.end() - 1);
    party::update(member, false);
    display_.map_view_is_open = true;
  }
};

// A full view replaces the list: F0 brings no records, so 120 has to go. The one object counted is
// made from the shimmer position in play_state and carries the id -1.
TEST_F(WorldLines, AFullViewOfNothingLeavesOnlyTheShimmer) {
  objlist.add_object_default(120, 'i', Item(0x2A0), 1, 1, -1);
  play_state.shimmer_x = 4;
  play_state.shimmer_y = 5;
  EXPECT_EQ(1, process_fov_data("F0", objlist));
  ASSERT_EQ(1, objlist.count);
  EXPECT_EQ(Item(0x50D), objlist.head->item);
  EXPECT_EQ(-1, objlist.head->id);
  EXPECT_EQ(4, objlist.head->x);
  EXPECT_EQ(5, objlist.head->y);
  EXPECT_EQ(-1, objlist.head->light);

  // A shimmer_x of -1 means no shimmer, so the one left in the list by the call before must
  // disappear too.
  play_state.shimmer_x = -1;
  EXPECT_EQ(0, process_fov_data("F0", objlist));
  EXPECT_EQ(0, objlist.count);
}

// The head announces three records and two are kept. The short one is skipped without ending the
// reading, and the result is 2, not the announced 3.
TEST_F(WorldLines, ARecordNeedsFiveFields) {
  Record four{120, Item(0x2A0), 5, 6};
  four.fields = 4;
  Record five{121, Item(0x2A1, 7), 7, 8, 3, 60, 'p', true, 0x12};
  five.fields = 5;
  // An id of -1 does not make a record invalid, and a negative facing must keep its sign.
  Record six{-1, Item(0x122), 2, 3};
  six.facing = -5;
  EXPECT_EQ(2, process_fov_data("G3" + record(four) + record(five) + record(six), objlist));
  ASSERT_EQ(2, objlist.count);
  const item_list_node& n = *objlist.head;
  EXPECT_EQ(121, n.id);
  EXPECT_EQ(Item(0x2A1, 7), n.item);
  EXPECT_EQ(7, n.x);
  EXPECT_EQ(8, n.y);
  EXPECT_EQ(3, n.light);
  EXPECT_EQ(60, n.health);
  EXPECT_EQ('p', n.alignment);
  EXPECT_EQ(1, n.large);
  EXPECT_EQ(0x12, n.status_bits);
  EXPECT_EQ(0, n.facing) << "no sixth field";
  EXPECT_EQ(-5, n.next->facing);
}

// The head claims the largest int while one record follows, so reading has to end with the text
// and not with the count.
TEST_F(WorldLines, TheCountIsNotTrustedBeyondTheLine) {
  EXPECT_EQ(1, process_fov_data("G2147483647" + record({120, Item(0x2A0), 5, 6}), objlist));
  EXPECT_EQ(1, objlist.count);
}

// The list and the grid change at different moments. A view line fills the list; the position
// refresh behind it, on the same line or on the next, rebuilds the grid and draws. Until then the
// grid still answers with the old picture.
TEST_F(WorldLines, AViewClosedByItsPositionRebuildsTheGrid) {
  // Static items belong to the level and come in no view record, so the rebuild has to bring them
  // into the grid as well.
  cmap.static_items.push_back({Item(0x101), 2, 2});
  line("G1" + record({120, Item(0x2A0), 5, 6}) + RS + position(7, 8, 1));
  EXPECT_EQ(120, objgrid.get_id(5, 6));
  EXPECT_TRUE(objgrid.is_static_at(2, 2));
  EXPECT_EQ(7, input_state.server_x);
  EXPECT_EQ(8, input_state.server_y);
  EXPECT_EQ(1, display_.frames);
  line("F1" + record({121, Item(0x2A1), 9, 9}));
  EXPECT_EQ(120, objgrid.get_id(5, 6)) << "the grid waits for the closing refresh";
  line(position(7, 8, 1));
  EXPECT_EQ(-1, objgrid.get_id(5, 6));
  EXPECT_EQ(121, objgrid.get_id(9, 9));
}

TEST_F(WorldLines, APartyMemberInViewMovesOnTheList) {
  party_member bob;
  bob.id = 3;
  bob.mana = 40;
  party::update(bob, false);
  // The member was added without a name, so the Bob expected below can only come from this
  // identity.
  ids::set(3, "Bob", 'p', "0", "0");
  line("G2" + record({3, Item(0x200), 8, 9, -1, 70, 'p'}) + record({4, Item(0x200), 1, 1}));
  const party_member& m = party::at(0);
  EXPECT_EQ("Bob", m.name);
  EXPECT_EQ(8, m.x);
  EXPECT_EQ(9, m.y);
  EXPECT_EQ(70, m.health);
  // A record has no level field; the member gets the level of the current map. Mana is not in the
  // record either, so the 40 from before must survive.
  EXPECT_EQ(1, m.level);
  EXPECT_EQ(0x200, m.code);
  EXPECT_EQ(40, m.mana);
  EXPECT_EQ(1, party::count()) << "a player in view who is no member is not added";
}

// The map is on level 1, so a refresh for level 2 is counted and not drawn. Turn-based play drops
// only the message, not the count. While a level request is pending, the same line is accepted and
// drawn.
TEST_F(WorldLines, ARefreshOfAnotherLevelIsCountedUnlessALevelWasAskedFor) {
  line(position(7, 8, 2));
  EXPECT_EQ(1, dispatch.level_sync_errors);
  EXPECT_EQ(Lines{"level sync error++ (fov)"}, shown());
  EXPECT_EQ(0, display_.frames);
  common_config.set("turn_based", 1);
  line(position(7, 8, 2));
  EXPECT_EQ(2, dispatch.level_sync_errors);
  EXPECT_TRUE(shown().empty()) << "turn-based play says nothing";
  play_state.level_request_pending = true;
  line(position(7, 8, 2));
  EXPECT_EQ(2, dispatch.level_sync_errors);
  EXPECT_EQ(1, display_.frames);
  line("R 5");
  EXPECT_EQ(1, display_.frames) << "a refresh without its level is a dud";
}

// Token 41 is not the one awaited, so the move stays pending. Token 42 matches: it is cleared to 0
// and the ping becomes T0 - (T0 - 30) = 30 ms.
TEST_F(WorldLines, TheRefreshAnsweringTheMoveTimesIt) {
  input_state.pending_move_token = 42;
  input_state.move_token_sent_ms = T0 - 30;
  line(position(7, 8, 1) + " 41");
  EXPECT_EQ(42, input_state.pending_move_token);
  line(position(7, 8, 1) + " 42");
  EXPECT_EQ(0, input_state.pending_move_token);
  EXPECT_EQ(30, play_state.ping_ms);
}

// Chunks are handled in order. Being 130 is not in the list, so a full view is requested with F
// and the rest is dropped: 120 keeps x 1. What came before the stop is already applied and must
// still reach the grid and the map.
TEST_F(WorldLines, AnUnknownBeingAsksForAFullView) {
  beings_in_view({120, 121, 122});
  rebuild_grid();
  ASSERT_EQ(121, objgrid.get_id(2, 2));
  // Before the unknown being: one leaves, a party member moves.
  EXPECT_TRUE(update_sent_pos("o " + encode_b222(121) + " " + encode_b222(-1) + RS +
                              being(122, 4, 4, 1, 0x2A0, 0, 90, 0, 2) + RS + being(130, 5, 5, 1, 0x2A0, 0, 90, 0, 2) +
                              RS + being(120, 9, 9, 1, 0x2A1, 0, 90, 0, 2)));
  EXPECT_EQ(Lines{"F"}, sent());
  EXPECT_EQ(1, objlist.find_id(120)->x) << "the rest of the line is left";
  EXPECT_EQ(0, display_.frames);
  EXPECT_FALSE(objlist.has_id(121));
  EXPECT_EQ(-1, objgrid.get_id(2, 2)) << "who left before the stop leaves the picture";
  EXPECT_EQ(4, party::at(0).x);
  EXPECT_EQ(1, display_.count("draw_map_overview")) << "a member who moved before the stop shows on the open map";
}

TEST_F(WorldLines, BeingsMoveLeaveAndStayOnOtherLevels) {
  // The last id, 121, is the party member. In the line below 120 moves, an empty chunk is passed
  // over, 121 is reported on level 2 and stays put, and 122, which was never in the list, leaves
  // without causing a request for a full view.
  beings_in_view({120, 121});
  line(being(120, 5, 6, 1, 0x2A5, 1, 80, 0x4, 7) + RS + RS + being(121, 3, 3, 2, 0x2A0, 0, 80, 0, 0) + RS + "o " +
       encode_b222(122) + " " + encode_b222(-1));
  const item_list_node* n = objlist.find_id(120);
  ASSERT_NE(nullptr, n);
  EXPECT_EQ(5, n->x);
  EXPECT_EQ(6, n->y);
  EXPECT_EQ(80, n->health);
  EXPECT_EQ(Item(0x2A5), n->item);
  EXPECT_EQ(0x4, n->status_bits);
  EXPECT_EQ(7, n->facing);
  EXPECT_EQ(2, objlist.find_id(121)->x) << "another level";
  EXPECT_EQ(0, party::at(0).x);
  EXPECT_EQ(0, display_.count("draw_map_overview"));
  EXPECT_EQ(120, objgrid.get_id(5, 6)) << "the picture is rebuilt";
  // The chunks of one line share a single frame.
  EXPECT_EQ(1, display_.frames);

  line(being(121, 4, 4, 1, 0x2A0, 0, 80, 0, 0));
  EXPECT_EQ(4, party::at(0).x);
  EXPECT_EQ(1, display_.count("draw_map_overview")) << "a member's move shows on the open map";

  line("o " + encode_b222(120) + " " + encode_b222(-1));
  EXPECT_FALSE(objlist.has_id(120));
  EXPECT_EQ(-1, objgrid.get_id(5, 6));
  EXPECT_TRUE(sent().empty());
}

// Fields are separated by tabs, six of them with the i itself. A question mark at the end of the
// name is split off as the suffix, and the hands are hexadecimal, so 1a becomes 0x1a.
TEST_F(WorldLines, IdentityLines) {
  line("i\t120\te\tOrc chief?\t1a\t2b");
  EXPECT_EQ("Orc chief", ids::get_name(120));
  EXPECT_EQ("?", ids::get_suffix(120));
  EXPECT_EQ(Item(0x1a), ids::get_left_hand(120));
  line("i\t121\te\tOrc\t1a");
  line("i\t122\te\tOrc\t1a\t2b\t3c");
  line("i\tx\te\tOrc\t1a\t2b");
  EXPECT_EQ(1u, ids::entries().size()) << "five or seven fields, or no id";
  // Id 0 is the player: the name goes to me and no entry is added to the identities.
  line("i\t0\tg\tAnnabel\t0\t0");
  EXPECT_EQ("Annabel", me.name);
  EXPECT_EQ(1u, ids::entries().size());
  line("j");
  line("j 120");
  EXPECT_TRUE(ids::entries().empty());
}

// The file follows at the next write of the changes (the main loop's, every two seconds).
TEST_F(WorldLines, TileChangesReachTheCachedLevelFile) {
  line("N t 3 4 1 40");
  EXPECT_EQ(40, cmap.get_tile(3, 4));
  EXPECT_FALSE(std::filesystem::exists("cmaps/lvl001.map")) << "written for a line";
  EXPECT_TRUE(write_changed_level());
  EXPECT_EQ(cmap.level_file_bytes(), slurp("cmaps/lvl001.map"));

  line("N p 3 4 1 47");
  EXPECT_EQ(1u, cmap.tile_overrides.size());
  EXPECT_EQ(47, cmap.get_border(3, 4));
  EXPECT_TRUE(write_changed_level());
  // With the file gone, a write caused by one of the ignored lines would bring it back.
  std::filesystem::remove("cmaps/lvl001.map");
  // In order: column 30 is outside 0 to 29, level 2 is not the current one, q is no known kind,
  // and the last line lacks its value.
  for (const char* ignored : {"N t 30 4 1 40", "N t 3 4 2 41", "N q 3 4 1 41", "N t 3 4 1"}) line(ignored);
  EXPECT_EQ(40, cmap.get_tile(3, 4));
  EXPECT_FALSE(write_changed_level()) << "nothing changed";
  EXPECT_FALSE(std::filesystem::exists("cmaps/lvl001.map"));
}

struct MoveCase {
  const char* line;
  bool no_block_msg;
  std::vector<std::string> shown;
  int x, y;  // where the player stands afterwards (from 1, 1)
  int sync_errors;
  bool read;  // all five fields: the repeat modes end
};

// After the m come the result, x, y and the level. Results 0 and -1 put the player on the given
// cell, 0 also with a message unless no_block_msg is set; 1 leaves the player where he stands. A
// wrong level moves nobody but still ends the repeat modes.
TEST_F(WorldLines, MoveAnswers) {
  const MoveCase cases[] = {
      {"m 0 5 6 1 3", false, {"Blocked!"}, 5, 6, 0, true},
      {"m 0 5 6 1 3", true, {}, 5, 6, 0, true},
      {"m -1 7 8 1 2", false, {}, 7, 8, 0, true},
      {"m 1 9 9 1 2", false, {}, 1, 1, 0, true},
      {"m 0 5 6 2 3", false, {"level sync error++ (m)"}, 1, 1, 1, true},
      {"m 0 5 6 1", false, {}, 1, 1, 0, false},
  };
  for (const MoveCase& c : cases) {
    // What a row is judged by is set anew, so the rows do not depend on each other. The server
    // position is left to carry over for the check after the loop.
    me.x = me.y = 1;
    dispatch.level_sync_errors = 0;
    input_state.repeat_cast = true;
    client_config.set("no_block_msg", c.no_block_msg ? 1 : 0);
    line(c.line);
    EXPECT_EQ(c.shown, shown()) << c.line;
    EXPECT_EQ(c.x, me.x) << c.line;
    EXPECT_EQ(c.y, me.y) << c.line;
    EXPECT_EQ(c.sync_errors, dispatch.level_sync_errors) << c.line;
    EXPECT_EQ(!c.read, input_state.repeat_cast) << c.line;
  }
  // The 9 is from the row with result 1: it did not move the player but was recorded. The two rows
  // after it, of another level and too short, must not replace it with 5.
  EXPECT_EQ(9, input_state.server_x) << "the answer of the last move on this level";
}

// The mismatches only raise the count. The request goes out from pass_work() once the tick is due,
// not yet at 1000 ms but by 2001 ms, and the count then starts again from 0.
TEST_F(WorldLines, FiveLevelMismatchesAskForTheLevelAtTheNextTick) {
  for (int i = 0; i < 5; ++i) line("m 0 5 6 2 3");
  platform::set_fake_clock(T0 + 1000);
  ASSERT_TRUE(client.pass_work());
  EXPECT_TRUE(sent().empty());
  platform::set_fake_clock(T0 + 2001);
  ASSERT_TRUE(client.pass_work());
  EXPECT_EQ(Lines{"^ f -1"}, sent());
  EXPECT_EQ(0, dispatch.level_sync_errors);
}

}  // namespace
