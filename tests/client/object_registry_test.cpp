// The client's picture of the world: the beings it knows, the party, the multi-drop
// choices, the objects in view with their cell lookups, the timed effects and the grid the
// display draws.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "client/local_player.h"
#include "client/object_lists.h"
#include "client/object_registry.h"
#include "client/registry/ids.h"
#include "client/registry/item_drop.h"
#include "client/registry/object_grid.h"
#include "client/registry/party.h"
#include "client/registry/timed_effects.h"
#include "client/sound.h"
#include "client/start_flags.h"
#include "common/config.h"
#include "common/data/spells.h"
#include "common/data/tiles.h"
#include "common/items/item_data.h"
#include "platform/clock.h"
#include "tests/client/client_fixture.h"

namespace {

// Checks the client's global stores directly, without a server: a test fills ids, party,
// item_drop, objlist, events or the particle lists and asks them questions. Objects reach the
// display's grid in two steps, first into objlist and then through copy_obj_list(), so a grid read
// needs a copy after the last change, while static items go straight into objgrid. The type of the
// level in cmap decides whether coordinates wrap. Time is a fake clock that starts at T0 and moves
// when a test sets it, which makes lifetimes exact to the millisecond; missiles and particles are
// instead handed the elapsed time.
constexpr int64_t T0 = 500000;
// The item code of a cell with nothing in it. It is -1 as a signed number, which is why it is cast
// before an Item is made from it.
constexpr uint32_t EMPTY = 0xFFFFFFFFu;

class Registry : public ClientTest {
 protected:
  // Events are timed against this clock, so it has to be set before a test adds one.
  Registry() { platform::set_fake_clock(T0); }

  // A level of w x h open cells.
  static void level(int type, int w = 40, int h = 40) {
    // A fresh map drops what an earlier level() call left. The object list is not touched, so a
    // test can switch the level type under the same objects.
    cmap = CMap();
    cmap.set_size(w, h, false);
    cmap.type = type;
  }
  // Appends an object and returns its node for further changes. The id must be new or -1: a being
  // already listed is updated where it stands, and the last node would then be some other object.
  static item_list_node* add(int id, int32_t code, int x, int y, bool large = false) {
    objlist.add_object(id, 'i', Item(code), x, y, -1, 50, 'e', large, 0, 0);
    return objlist.get_last();
  }
};

// --- ids -------------------------------------------------------------------------------

struct NameCase {
  const char* received;
  const char* name;
  // The marker split off the end, or "" when the name carries none.
  const char* suffix;
};

// A marker counts at the very end of the name and nowhere else: "Why?not" stays whole, and a lone
// "?" leaves an empty name.
TEST_F(Registry, IdsSplitTheMarkerOffTheName) {
  const NameCase cases[] = {
      {"Orc chief?", "Orc chief", "?"}, {"Guard!", "Guard", "!"}, {"", "", ""},
      {"?", "", "?"},                   {"Why?not", "Why?not", ""},
  };
  for (const NameCase& c : cases) {
    // The same id is set again in each case, so a suffix left over from the case before would show
    // up as well.
    ids::set(150, c.received, 'e', "1a", "0");
    EXPECT_EQ(c.name, ids::get_name(150)) << c.received;
    EXPECT_EQ(c.suffix, ids::get_suffix(150)) << c.received;
  }
}

// A hand arrives as hexadecimal text, with an optional second number after a dot: "2b.5" becomes
// Item(0x2b, 5). Asking about an unknown id gives empty values and needs no check by the caller.
TEST_F(Registry, IdsHoldTheHandsAndAnswerNeutrallyForStrangers) {
  ids::set(120, "Knight", 'g', "1a", "2b.5");
  EXPECT_EQ(Item(0x1a), ids::get_left_hand(120)) << "the first item text";
  EXPECT_EQ(Item(0x2b, 5), ids::get_right_hand(120));
  EXPECT_EQ('g', ids::entries().at(120).alignment);
  for (int stranger : {121, -1, 0}) {
    EXPECT_EQ("", ids::get_name(stranger));
    EXPECT_EQ(Item(), ids::get_left_hand(stranger));
    EXPECT_EQ(Item(), ids::get_right_hand(stranger));
  }
  ids::erase(120);
  EXPECT_EQ("", ids::get_name(120));
  // Ids no server gives are not kept: a peer cannot grow the registry without bound.
  ids::set(SENTIENT_ID_END, "Far", 'e', "0", "0");
  ids::set(-5, "Neg", 'e', "0", "0");
  // These two are the lowest and the highest id of the gap.
  for (int id : {MAX_PLAYERS, FIRST_SENTIENT_ID - 1}) ids::set(id, "Between", 'e', "0", "0");
  EXPECT_TRUE(ids::entries().empty()) << "nor those between the player slots and the other creatures";
}

// Of the six ids, 99 is refused on entry and 100, 101 and 29999 go with the mobs, which leaves the
// player slots 0 and 4.
TEST_F(Registry, ClearMobsKeepsThePlayers) {
  for (int id : {0, 4, 99, 100, 101, 29999}) ids::set(id, std::string("n").append(std::to_string(id)), 'g', "0", "0");
  ids::clear_mobs();
  std::vector<int> kept;
  for (const auto& [id, e] : ids::entries()) kept.push_back(id);
  EXPECT_EQ((std::vector<int>{0, 4}), kept) << "99 is no id a server gives";
}

// --- party and multi-drop ------------------------------------------------------------------

TEST_F(Registry, PartyUpdatesOnlyWhatTheRecordCarries) {
  // A full record for a new member. Two values are brought into range on insertion: on_ship 2 is
  // stored as 1 and level 0 as 1.
  party_member m;
  m.id = 3;
  m.name = "Bob";
  m.health = 80;
  m.mana = 40;
  m.rage = 5;
  m.on_ship = 2;
  m.lvl = 0;
  // With true as the second argument, update() changes a known member but adds no new one.
  party::update(m, true);
  EXPECT_EQ(0, party::count()) << "no insert";
  party::update(m, false);
  ASSERT_EQ(0, party::find(3));
  EXPECT_EQ(1, party::at(0).on_ship);
  EXPECT_EQ(1, party::at(0).lvl) << "a new member is at least level 1";

  // A partial record. Here -1 in mana, rage and on_ship and 0 in lvl mean that nothing is known,
  // so the stored 40, 5, 1 and 1 must survive while health and x are taken over.
  party_member view;
  view.id = 3;
  view.name = "Bob";
  view.health = 30;
  view.x = 9;
  view.mana = view.rage = -1;
  view.on_ship = -1;
  view.lvl = 0;
  party::update(view, true);
  const party_member& bob = party::at(0);
  EXPECT_EQ(30, bob.health);
  EXPECT_EQ(9, bob.x);
  EXPECT_EQ(40, bob.mana);
  EXPECT_EQ(5, bob.rage);
  EXPECT_EQ(1, bob.on_ship);
  EXPECT_EQ(1, bob.lvl);
  // For on_ship, 0 is a real value and differs from the -1 above: it takes the member off the
  // ship.
  view.on_ship = 0;
  view.lvl = 7;
  party::update(view, true);
  EXPECT_EQ(0, party::at(0).on_ship);
  EXPECT_EQ(7, party::at(0).lvl);

  EXPECT_TRUE(party::set_position(3, 1, 2, 4));
  EXPECT_EQ(4, party::at(0).level);
  EXPECT_FALSE(party::set_position(8, 1, 2, 4));
  // Bob sits at index 0 and the new member at 1. Removing Bob moves the other down to 0, so an
  // index from find() must not be kept across a removal.
  m.id = 8;
  party::update(m, false);
  party::remove(3);
  EXPECT_EQ(0, party::find(8));
  EXPECT_EQ(-1, party::find(3));
  party::clear();
  EXPECT_EQ(0, party::count());
}

// Offers five members more than fit, all with different ids, so none of them can pass as an
// update.
TEST_F(Registry, PartyRefusesMembersPastItsBound) {
  party_member m;
  for (int id = 0; id < party::MAX_MEMBERS + 5; ++id) {
    m.id = id;
    party::update(m, false);
  }
  EXPECT_EQ(party::MAX_MEMBERS, party::count());
}

// Setting an item again replaces its count and does not add to it, so 3 and then 5 give 5. A count
// of 0 takes the entry out, and 0x11 moves up to index 0.
TEST_F(Registry, ItemDropSetsReplacesAndErases) {
  item_drop.set(Item(0x10), 3);
  item_drop.set(Item(0x11), 1);
  item_drop.set(Item(0x10), 5);
  item_drop.set(Item(0x12), 0);
  EXPECT_EQ(2, item_drop.size()) << "a count of 0 for an item not chosen adds nothing";
  EXPECT_EQ(5, item_drop.get_count(Item(0x10)));
  item_drop.set(Item(0x10), 0);
  EXPECT_EQ(0, item_drop.get_count(Item(0x10)));
  EXPECT_EQ(Item(0x11), item_drop.at(0).item);
}

// --- objects in view -------------------------------------------------------------------------

struct FindCase {
  int x, y;
  // The id -1 could not serve here, because it is what things without an id carry.
  int id;  // -2: nothing there
};

// A large object is stored under its lowest x and y and covers one more cell each way, so the
// object at 10,10 is found at 11,11 but not at 12,12 or 9,9.
TEST_F(Registry, FindAtReachesALargeObjectFromItsOtherCells) {
  add(130, 0x2B0, 10, 10, true);
  add(140, 0x2B1, 20, 20);
  const FindCase cases[] = {
      {10, 10, 130}, {11, 10, 130}, {10, 11, 130}, {11, 11, 130},  // the 2 x 2 block
      {12, 12, -2},  {9, 9, -2},                                    // outside it
      {20, 20, 140}, {21, 21, -2},  {21, 20, -2},                   // not large
  };
  for (const FindCase& c : cases) {
    const item_list_node* n = objlist.find_at(c.x, c.y);
    if (c.id == -2) {
      EXPECT_EQ(nullptr, n) << c.x << "," << c.y;
      // The three lookups must agree that a cell is empty, each with its own answer: a null node,
      // the EMPTY code and the id -1.
      EXPECT_EQ(EMPTY, objlist.get_item_at(c.x, c.y).code);
      EXPECT_EQ(-1, objlist.find_id_at(c.x, c.y));
    } else {
      ASSERT_NE(nullptr, n) << c.x << "," << c.y;
      EXPECT_EQ(c.id, n->id) << c.x << "," << c.y;
      EXPECT_EQ(c.id, objlist.find_id_at(c.x, c.y));
    }
  }
}

// The thing 0x103 is added after the being and the being is still the answer, so the order of
// arrival matters among things and not between a thing and a being.
TEST_F(Registry, FindAtPrefersABeingAndElseTheLastThing) {
  add(-1, 0x101, 5, 5);
  add(-1, 0x102, 5, 5);
  EXPECT_EQ(Item(0x102), objlist.get_item_at(5, 5)) << "the last object without id";
  add(150, 0x2A0, 5, 5);
  add(-1, 0x103, 5, 5);
  EXPECT_EQ(150, objlist.find_id_at(5, 5));
  EXPECT_TRUE(objlist.is_item_at(5, 5));
  EXPECT_FALSE(objlist.is_item_at(6, 5));
}

// The result tells what happened: 1 when an entry was already there and no node was added, 0 when
// one was appended. The pointer n stays usable throughout the first half because the update
// changes that very node.
TEST_F(Registry, AddObjectUpdatesABeingInPlaceButNeverALargeOneOrAThing) {
  item_list_node* n = add(120, 0x2A0, 1, 1);
  n->health = 77;
  EXPECT_EQ(1, objlist.add_object(120, 'i', Item(0x2A1), 2, 3, 5, 10, 'g', false, 9, 4));
  EXPECT_EQ(1, objlist.count);
  EXPECT_EQ(2, n->x);
  EXPECT_EQ(3, n->y);
  EXPECT_EQ(Item(0x2A1), n->item);
  EXPECT_EQ(77, n->health) << "the other fields stay";

  // The same id now stands in the list twice, once small and once large, which the removals below
  // depend on.
  EXPECT_EQ(0, objlist.add_object(120, 'i', Item(0x2A1), 2, 3, 5, 10, 'g', true, 9, 4));
  EXPECT_EQ(2, objlist.count) << "a large object is appended";

  EXPECT_EQ(0, objlist.add_object_default(-1, 'i', Item(0x122), 4, 4, -1));
  EXPECT_EQ(1, objlist.add_object_default(-1, 'i', Item(0x122), 4, 4, -1));
  EXPECT_EQ(3, objlist.count) << "the same thing on the same cell once";
  EXPECT_TRUE(objlist.has_code_at(4, 4));
  // Both entries at 2,3 belong to the being 120, and has_code_at() does not count them.
  EXPECT_FALSE(objlist.has_code_at(2, 3));

  // Takes out one entry per call, the earlier one first, so an id held twice needs two calls.
  objlist.remove_id(120);
  EXPECT_EQ(2, objlist.count);
  ASSERT_TRUE(objlist.has_id(120)) << "the large copy is left";
  EXPECT_EQ(1, objlist.find_id(120)->large);
  objlist.remove_id(120);
  EXPECT_FALSE(objlist.has_id(120));
}

// Covers the steps backwards through a list with hidden entries, the bank count and the slot flag.
// An empty Item means that no visible entry comes before, or that the item is not in the list.
TEST_F(Registry, ListQueriesOfTheSidePanel) {
  ItemList list;
  list.add(Item(0x10), 1);
  list.add(Item(0x11), 1);
  // Bit 30 marks the item as banked. It is hidden below and still counted by count_in_bank().
  list.add(Item(0x12 | (1 << 30)), 1);
  list.add(Item(0x13), 1);
  list.head->next->hidden = 1;        // 0x11
  list.head->next->next->hidden = 1;  // 0x12, banked
  EXPECT_EQ(Item(0x10), list.prev_unhidden(Item(0x13))) << "skips the hidden ones";
  EXPECT_EQ(Item(), list.prev_unhidden(Item(0x10))) << "the first has none before it";
  EXPECT_EQ(Item(), list.prev_unhidden(Item(0x99)));
  list.head->hidden = 1;
  EXPECT_EQ(Item(), list.prev_unhidden(Item(0x11))) << "every earlier one hidden";
  EXPECT_EQ(1, list.count_in_bank());
  list.set_flag(Item(0x13), 42);
  EXPECT_EQ(42, list.get_slot(Item(0x13)));
}

// --- timed effects -------------------------------------------------------------------------

struct LifetimeCase {
  int type;
  // Used to find the matching spell row; for other types it is 0 and has no part in the lifetime.
  int effect;  // the spell's effect number for type 1
  int lifetime_ms;
};

// An event must outlive the check made exactly at its lifetime and be gone one millisecond later,
// so the limit itself still belongs to the life.
TEST_F(Registry, EventsLiveTheirTypesLifetimeAndNotAMillisecondMore) {
  // For type 1 the subtype is a row in the spell table, and the effect number in that row decides
  // the lifetime. Effect 40 stands in row 2, so the event gets subtype 2 and lives 10000 ms.
  spells.rows.assign(8, spell_struct());
  const int effects[] = {0, 35, 40, 41, 43, 49};
  for (int i = 0; i < 6; ++i) spells.rows[static_cast<size_t>(i)].effect_nr = effects[i];
  const LifetimeCase cases[] = {
      {27, 0, 5000}, {1, 49, 3000}, {1, 35, 5000}, {1, 40, 10000}, {1, 43, 10000}, {1, 0, 600},
      {0, 0, 300},   {5, 0, 5000},  {12, 0, 100},  {20, 0, 1400},  {28, 0, 200},
  };
  for (const LifetimeCase& c : cases) {
    events.clear();
    // The previous case left the clock past its own lifetime; the new event has to start at T0
    // again.
    platform::set_fake_clock(T0);
    int subtype = 0;
    for (int i = 0; i < 6; ++i)
      if (effects[i] == c.effect) subtype = i;
    add_event(120, 1, 2, 1, -1, -1, c.type, c.type == 1 ? subtype : 0);
    platform::set_fake_clock(T0 + c.lifetime_ms);
    deteriorate();
    EXPECT_EQ(1u, events.size()) << "type " << c.type << " effect " << c.effect << " at its lifetime";
    platform::set_fake_clock(T0 + c.lifetime_ms + 1);
    deteriorate();
    EXPECT_TRUE(events.empty()) << "type " << c.type << " effect " << c.effect << " after it";
  }
}

// New events go to the front, so events[0] is the one of type 20 and events[1] the one of type 26.
// Both lose the subtype they were given, 9 and 7, because the field holds their animation frame.
TEST_F(Registry, EndedQuakesAreCountedAndAnimationsStep) {
  add_event(1, 0, 0, 1, -1, -1, 4, 0);
  add_event(1, 0, 0, 1, -1, -1, 5, 0);
  add_event(1, 0, 0, 1, -1, -1, 26, 7);
  add_event(1, 0, 0, 1, -1, -1, 20, 9);
  EXPECT_EQ(0, events[1].subtype) << "an explosion starts at its first frame";
  // At 350 ms, 350 / 500 gives frame 0 and 350 / 100 gives frame 3.
  platform::set_fake_clock(T0 + 350);
  EXPECT_EQ(0, deteriorate());
  EXPECT_EQ(0, events[0].subtype) << "type 20: a frame per 500 ms";
  EXPECT_EQ(3, events[1].subtype) << "type 26: a frame per 100 ms";
  platform::set_fake_clock(T0 + 1001);
  EXPECT_EQ(1, deteriorate()) << "the quake";
  // The events of types 20 and 26 have also ended by now, but the result counts quakes alone,
  // hence 1.
  platform::set_fake_clock(T0 + 5001);
  EXPECT_EQ(1, deteriorate()) << "the earthquake";
  EXPECT_TRUE(events.empty());
}

// The marker is looked up by the being's id and type 27 together, so 130, which has an event of
// type 1, gives null.
TEST_F(Registry, AttackerMarkersAreFoundAndEventsCancelled) {
  add_event(120, 5, 5, 1, 7, 7, 27, 0);
  add_event(130, 5, 5, 1, 7, 7, 1, 3);
  ASSERT_NE(nullptr, find_event_type27(120));
  EXPECT_EQ(nullptr, find_event_type27(130));
  // The cell compared is the event's second pair, 7,7, and not the 5,5 where it started.
  cancel_event(1, 7, 7, 1, 4);
  EXPECT_EQ(2u, events.size()) << "the subtype differs";
  cancel_event(1, 7, 7, 1, 3);
  EXPECT_EQ(1u, events.size());
  EXPECT_EQ(27, events.front().type);
}

// The path from 0,0 to 3,4 is 5 cells long and a cell takes 50 ms. After 200 ms the missile has
// done 4/5 of it, which puts it at 3 * 0.8 = 2.4 and 4 * 0.8 = 3.2.
TEST_F(Registry, AMissileOfFiveCellsLandsAfter250Ms) {
  add_missile(0, 0, 3, 4, 5);
  EXPECT_FALSE(move_particles(10)) << "no particles";
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(move_missiles(50));
  ASSERT_EQ(1u, missiles.size()) << "4 cells covered after 200 ms";
  EXPECT_NEAR(2.4, missiles.front().x, 1e-4);
  EXPECT_NEAR(3.2, missiles.front().y, 1e-4);
  EXPECT_EQ(4, missiles.front().frame) << "subtype 5 counts its frames";
  // The move that lands the missile still returns true; false comes from the next call, when the
  // list is empty.
  EXPECT_TRUE(move_missiles(50));
  EXPECT_TRUE(missiles.empty());
  EXPECT_FALSE(move_missiles(50));
}

// A direction of -1 with a speed of 0 asks for the type's own motion. For type 3 that is 3 pi / 2,
// towards smaller y, at 0.002 cells per ms.
TEST_F(Registry, ParticlesTakeTheirTypesMotionAndEnd) {
  add_particle(1.5f, 2.5f, 1, 0x13, 500, 2, -1.0f, 0.0f);  // type 3, large
  const Particle& rising = particles.front();
  EXPECT_EQ(3, rising.type);
  EXPECT_EQ(2, rising.size);
  EXPECT_NEAR(4.712389, rising.direction, 1e-5);
  EXPECT_FLOAT_EQ(0.002f, rising.speed);
  // Here 0 is a real direction, which is why -1 stands for none given. The new particle goes to
  // the front of the list.
  add_particle(0, 0, 1, 4, 100000, 0, 0.0f, 0.01f);  // a spark going east
  EXPECT_FLOAT_EQ(0.0f, particles.front().direction);
  for (int i = 0; i < 4; ++i) move_particles(100);
  EXPECT_EQ(2u, particles.size()) << "4 cells covered";
  // The spark is now at 460 * 0.01 = 4.6 cells and ends, while the rising one is at 460 of its 500
  // ms.
  move_particles(60);
  EXPECT_EQ(1u, particles.size()) << "a spark ends past 4.5 cells; the rising one at its lifetime";
  move_particles(100);
  EXPECT_TRUE(particles.empty());
}

// The drop falls 251 * 0.002 = 0.502 cells and then stops, with its lifetime raised from 500 to
// 1500 ms.
TEST_F(Registry, ADropLandsAndLingers) {
  add_particle(0, 0, 1, 1, 500, 0, -1.0f, 0.0f);
  move_particles(251);  // 0.502 cells down
  const Particle& drop = particles.front();
  EXPECT_FLOAT_EQ(0.0f, drop.speed);
  EXPECT_EQ(1500, drop.lifetime_ms);
  move_particles(1000);
  EXPECT_EQ(1u, particles.size());
  // The age still counts from the start: 251 + 1000 + 249 = 1500. A particle ends on reaching its
  // lifetime, unlike an event, which survives that moment.
  move_particles(249);
  EXPECT_TRUE(particles.empty());
}

// --- the grid ---------------------------------------------------------------------------------

TEST_F(Registry, GridReadsWrapOnAContinentOnly) {
  // On a level 100 cells wide, column -1 is column 99, so each of the reads below must find the
  // being placed there.
  level(CONTINENT, 100);
  item_list_node* n = add(150, 0x2A0, 99, 5);
  n->health = 60;
  n->status_bits = 2;
  n->facing = 3;
  copy_obj_list();
  EXPECT_EQ(Item(0x2A0), objgrid.get_item(-1, 5));
  EXPECT_EQ(150, objgrid.get_id(-1, 5));
  EXPECT_EQ('e', objgrid.get_align(-1, 5));
  EXPECT_EQ(60, objgrid.get_health(-1, 5));
  EXPECT_EQ(3, objgrid.get_dir(-1, 5));
  EXPECT_EQ("Z", objgrid.get_flag_chars(-1, 5));

  // The object list is unchanged and is copied again for a level that does not wrap. Column -1 is
  // now off the grid, and each getter gives its own neutral value.
  level(DUNGEON, 100);
  copy_obj_list();
  EXPECT_EQ(EMPTY, objgrid.get_item(-1, 5).code);
  EXPECT_EQ(-1, objgrid.get_id(-1, 5));
  EXPECT_EQ('n', objgrid.get_align(-1, 5));
  EXPECT_EQ(-1, objgrid.get_health(-1, 5));
  EXPECT_EQ(0, objgrid.get_dir(-1, 5));
  EXPECT_EQ(0, objgrid.get_light(-1, 5));
  EXPECT_EQ(0, objgrid.get_flags(-1, 5));
  EXPECT_FALSE(objgrid.is_large_at(-1, 5));
  EXPECT_EQ(150, objgrid.get_id(99, 5));
}

// Columns wrap by one level width and rows do not wrap at all. So 300 becomes 50, rows 250 and -1
// are dropped, and -600 + 250 = -350 is still outside.
TEST_F(Registry, ObjectsOffTheGridAreNotWritten) {
  level(CONTINENT, 250, 250);
  add(150, 0x2A0, 300, 5);  // wraps to 50
  add(151, 0x2A1, 5, 250);
  add(152, 0x2A2, 5, -1);
  add(153, 0x2A3, -600, 5);  // still outside after one wrap
  objgrid.add_static_item(Item(0x101), 5, 260);
  copy_obj_list();
  EXPECT_EQ(150, objgrid.get_id(50, 5));
  // Counts over the raw cells, because an object written to a wrong cell would not show in a read
  // of the right one.
  int ids_in_grid = 0;
  for (const GridCell& c : objgrid.cells) ids_in_grid += c.id >= 0;
  EXPECT_EQ(1, ids_in_grid);
}

// Sets the 13 lowest bits and expects 13 characters, from '?' for bit 0 to 'z' for bit 12.
TEST_F(Registry, FlagCharactersInBitOrder) {
  level(DUNGEON);
  item_list_node* n = add(150, 0x2A0, 2, 2);
  n->status_bits = 0x1FFF;
  add(-1, 0x101, 3, 3)->status_bits = 0x3;
  copy_obj_list();
  EXPECT_EQ("?ZH-!DqVmPBoz", objgrid.get_flag_chars(2, 2));
  EXPECT_EQ(0x1FFF, objgrid.get_flags(2, 2));
  EXPECT_EQ("", objgrid.get_flag_chars(3, 3)) << "a cell without id has no flags";
  EXPECT_EQ(0, objgrid.get_flags(3, 3));
}

// Each copy rebuilds the cells that came from the object list and leaves the static ones, which go
// when clear(true) is called.
TEST_F(Registry, ACopyKeepsStaticCellsBeingsAndTheirLight) {
  level(DUNGEON);
  // Light is copied for beings within sight of the player, so the player's position decides which
  // of the three below keep theirs.
  me.x = 5;
  me.y = 5;
  objgrid.clear(true);
  objgrid.add_static_item(Item(0x101), 1, 1);
  add(150, 0x2A0, 6, 6)->light = 4;
  add(-1, 0x102, 6, 6);  // a thing under the being does not hide it
  add(151, 0x2A1, 7, 7)->light = -2;
  add(152, 0x2A2, 30, 30)->light = 4;  // out of sight range
  in_game = true;
  copy_obj_list();
  EXPECT_TRUE(objgrid.is_static_at(1, 1));
  EXPECT_EQ(150, objgrid.get_id(6, 6));
  EXPECT_EQ(4, objgrid.get_light(6, 6));
  EXPECT_EQ(-2, objgrid.get_light(7, 7));
  EXPECT_EQ(0, objgrid.get_light(30, 30));
  EXPECT_FALSE(objgrid.is_static_at(6, 6));

  // The same objects are copied again with nothing but in_game changed, so the lost light can have
  // no other cause.
  in_game = false;
  copy_obj_list();
  EXPECT_EQ(0, objgrid.get_light(6, 6)) << "no light before the game";
  objlist.clear();
  copy_obj_list();
  EXPECT_EQ(-1, objgrid.get_id(6, 6));
  EXPECT_TRUE(objgrid.is_static_at(1, 1)) << "static cells stay";
  objgrid.clear(true);
  EXPECT_FALSE(objgrid.is_static_at(1, 1));
}

// What the input asks of a cell: walking (what stands there, a locked door), looking
// (an item or a static item) and the party's targets.
TEST_F(Registry, CellLookupsAnswerFromTheGridAndTheObjectsInView) {
  level(DUNGEON);
  objgrid.clear(true);
  objgrid.add_static_item(Item(0x101), 1, 1);
  objgrid.add_static_item(Item(0x122), 2, 2);  // a locked door of the level
  objlist.add_object(150, 'o', Item(0x2A0), 6, 6, -1, 50, 'e', false, 0, 0);
  objlist.add_object(-1, 'i', Item(0x102), 6, 6, -1, -1, 'n', false, 0, 0);  // under the being
  objlist.add_object(-1, 'i', Item(0x103), 8, 8, -1, -1, 'n', false, 0, 0);
  objlist.add_object(-1, 'i', Item(0x122), 9, 9, -1, -1, 'n', false, 0, 0);
  objlist.add_object(-1, 'i', Item(0x1122), 10, 10, -1, -1, 'n', false, 0, 0);  // not the plain door
  // Needed before the lookups, since some of them read the grid: the door at 2,2 exists there and
  // not in the object list.
  copy_obj_list();

  EXPECT_EQ(Item(0x2A0), object_item_at(6, 6)) << "the being before the thing under it";
  EXPECT_EQ(Item(0x103), object_item_at(8, 8));
  EXPECT_EQ(Item(0x101), object_item_at(1, 1)) << "a static item";
  EXPECT_EQ(Item(static_cast<int32_t>(EMPTY)), object_item_at(3, 3));
  EXPECT_EQ(Item(static_cast<int32_t>(EMPTY)), object_item_at(-5, 3)) << "off the grid";

  EXPECT_TRUE(locked_door_at(9, 9));
  EXPECT_TRUE(locked_door_at(2, 2));
  // The whole code is compared: 0x1122 ends in the same digits as the door 0x122 and is still not
  // taken for it.
  EXPECT_FALSE(locked_door_at(10, 10));
  EXPECT_FALSE(locked_door_at(8, 8));

  EXPECT_TRUE(item_object_at(8, 8));
  EXPECT_FALSE(item_object_at(6, 6)) << "the first object there is a being";
  EXPECT_FALSE(item_object_at(1, 1)) << "a static item is no object in view";
  EXPECT_TRUE(static_item_at(1, 1));
  EXPECT_FALSE(static_item_at(8, 8));

  party_member m;
  m.id = 7;
  m.x = 12;
  m.y = 13;
  m.level = 2;
  party::update(m, false);
  int x = -1, y = -1, lvl = -1;
  // For an unknown member the outputs stay as they were, so a caller has to look at the result
  // first.
  EXPECT_FALSE(party_member_position(8, x, y, lvl));
  EXPECT_EQ(-1, x);
  ASSERT_TRUE(party_member_position(7, x, y, lvl));
  EXPECT_EQ(12, x);
  EXPECT_EQ(13, y);
  EXPECT_EQ(2, lvl);
}

// The frame goes up by one and returns to 0 at the tile's count: with 3 frames, four steps give 1,
// 2, 0, 1.
TEST_F(Registry, AnimatedCellsCountTheirTilesFrames) {
  level(DUNGEON);
  tiledata.tiles[0x150].anims = 3;
  tiledata.tiles[0x151].anims = 4;
  tiledata.tiles[0x151].typ = 'r';
  objgrid.add_static_item(Item(0x150), 2, 2);
  objgrid.add_static_item(Item(0x151), 3, 3);
  objgrid.add_static_item(Item(0x152), 4, 4);
  std::vector<int> frames;
  for (int i = 0; i < 4; ++i) {
    objgrid.animate_cell(2, 2);
    frames.push_back(objgrid.get_anim_frame(2, 2));
  }
  EXPECT_EQ((std::vector<int>{1, 2, 0, 1}), frames);
  // For a tile of typ 'r' no order of frames is asked for, just that twenty steps stay below its
  // count of 4.
  for (int i = 0; i < 20; ++i) {
    objgrid.animate_cell(3, 3);
    EXPECT_LT(objgrid.get_anim_frame(3, 3), 4);
  }
  objgrid.animate_cell(4, 4);
  EXPECT_EQ(0, objgrid.get_anim_frame(4, 4)) << "a tile without frames";
}

TEST_F(Registry, BeingsForTheMainLoop) {
  add(-1, 0x101, 2, 2);
  item_list_node* n = add(150, 0x2A0, 4, 4, true);
  n->status_bits = 8;
  BeingView b;
  EXPECT_FALSE(being_at(2, 2, b)) << "a thing is no being";
  // The large being stands at 4,4 and is also found at 5,5, the far corner of its block.
  ASSERT_TRUE(being_at(5, 5, b));
  EXPECT_EQ(150, b.id);
  EXPECT_TRUE(b.large);
  EXPECT_EQ(8, b.status_bits);
  int visited = 0;
  // The visitor captures nothing, so its counter travels through the untyped pointer passed as the
  // last argument.
  for_each_being([](const BeingView&, void* count) { ++*static_cast<int*>(count); }, &visited);
  EXPECT_EQ(2, visited);
}

// --- background sounds ---------------------------------------------------------------------------

TEST_F(Registry, TheLoudestSourcePlaysInTheBackground) {
  // Along a row the volume is (radius + 2 - distance) / radius, held between 0 and 1. With radius
  // 9, 5 cells give 6/9 and 3 cells give 8/9, so the nearer source wins.
  level(DUNGEON);
  me.x = 10;
  me.y = 10;
  display_.radius = 9;
  objgrid.add_static_item(Item(259), 15, 10);  // a clock 5 cells away: 6 / 9
  objgrid.add_static_item(Item(273), 13, 10);  // a fountain 3 cells away: 8 / 9
  objgrid.update_background_sounds();
  EXPECT_EQ(26, sound.background_kind);
  EXPECT_NEAR(8.0 / 9, sound.background_factor, 1e-6);

  objgrid.clear(true);
  objgrid.add_static_item(Item(302), 10, 30);  // a waterfall too far to hear
  objgrid.update_background_sounds();
  // At 20 cells the formula falls below 0, and -1 stands for no background sound.
  EXPECT_EQ(-1, sound.background_kind);

  objgrid.add_static_item(Item(302), 11, 10);
  client_config.set("no_background_sounds", 1);
  objgrid.update_background_sounds();
  EXPECT_EQ(-1, sound.background_kind) << "switched off";
  client_config.set("no_background_sounds", 0);
  objgrid.update_background_sounds();
  EXPECT_EQ(25, sound.background_kind);
  // One cell away the formula gives 10/9, which is cut to full volume.
  EXPECT_FLOAT_EQ(1.0f, sound.background_factor);
}

// Between columns 1 and 98 lie 97 cells directly but 3 across the seam of a level 100 wide. The
// continent takes the shorter way, in either direction, and gets 8/9; the dungeon has just the
// long way, which is out of hearing.
TEST_F(Registry, SoundsCarryAcrossTheContinentsSeam) {
  display_.radius = 9;
  level(CONTINENT, 100);
  EXPECT_NEAR(8.0 / 9, distance_volume_factor(1, 10, 98, 10), 1e-6);
  EXPECT_NEAR(8.0 / 9, distance_volume_factor(98, 10, 1, 10), 1e-6);
  level(DUNGEON, 100);
  EXPECT_EQ(0.0f, distance_volume_factor(1, 10, 98, 10));
  EXPECT_EQ(1.0f, distance_volume_factor(1, 10, 2, 10));
}

}  // namespace
