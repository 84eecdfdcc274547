/*
 * Runs compute_and_send_fov on small levels and compares the lines sent to slot 0 with lines built
 * by the fixture's helpers. A full update opens with F and an incremental or continued one with G;
 * then come the number of entries, the entries themselves, and RS with the viewer's position. A
 * test first puts creatures, piles and features on the level, then calls the update, then takes
 * what was sent since the last reading with lines(0). The player table, monsters, crops, view
 * services, settings and clock are shared globals, so the tests that loop over a table of cases
 * put back what the cases changed before the next round.
 */
#include "world/view/field_of_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <vector>

#include "common/config.h"
#include "common/data/crops.h"
#include "tests/view/view_fixture.h"
#include "world/creatures/monster.h"

namespace {

using viewtest::Lines;
using viewtest::RS;
using viewtest::b222;
using viewtest::view_state;
using viewtest::compact;
using viewtest::object_entry;
using viewtest::creature_entry;
using viewtest::position;
using viewtest::ViewTest;

// Adds nothing to ViewTest but the suite's name. The case tables pass it by reference so that
// their lambdas and rat_at can use the fixture's helpers for placing creatures.
class FieldOfView : public ViewTest {};

// Player Alice in slot 0 at (10, 10) of a 40 x 40 floor level.
constexpr int PX = 10, PY = 10;
// The cell the crowded-cell cases fill.
constexpr int CX = 12, CY = 10;

// The viewer is not an entry in her own view, so the count is 0 and only the position follows it.
TEST_F(FieldOfView, AlonePlayerOnAnEmptyLevelGetsOnlyHisPosition) {
  SMap& map = add_level();
  Player& alice = join(0, "Alice", map, PX, PY);
  // A step of 0, 0 asks for a full update, hence the F.
  EXPECT_EQ(0, compute_and_send_fov(&alice, 0, 0, 0));
  EXPECT_EQ(Lines{"F0" + RS + position(PX, PY, LEVEL)}, lines(0));
  // A null player is answered by 1, where a served one gives 0.
  EXPECT_EQ(1, compute_and_send_fov(nullptr, 0, 0, 0));
}

// The view reaches 9 cells each way, columns and rows 1 to 19 here. Alice is not moved between the
// calls: the update takes her position as the one after the step and works out the uncovered strip
// from the step's dx and dy.
TEST_F(FieldOfView, AStepSendsOnlyTheUncoveredStrip) {
  SMap& map = add_level();
  Player& alice = join(0, "Alice", map, PX, PY);
  map.pile_item(PX + 8, 12, 1, Item(I_BREAD), false, -1, "");  // seen before the step
  map.pile_item(PX + 9, 12, 1, Item(I_BREAD), false, -1, "");  // uncovered by it

  compute_and_send_fov(&alice, 1, 0, 5);
  // A step of 1 east to x = 10 uncovers column 19 alone. The bread at 18 was in sight from x = 9,
  // so it is not sent again.
  EXPECT_EQ(Lines{"G1" + object_entry(b222(I_BREAD), PX + 9, 12, 1) + RS + position(PX, PY, LEVEL)}, lines(0));

  // A strip with nothing in it answers the move alone.
  compute_and_send_fov(&alice, 0, -1, 6);
  // This form has no header, no count and no RS, and it carries the last argument, 6, after the
  // position. The lines with entries in this test do not carry that number.
  EXPECT_EQ(Lines{position(PX, PY, LEVEL) + " 6"}, lines(0));

  // West and south strips.
  map.pile_item(PX - 9, 3, 1, Item(I_SWORD), false, -1, "");
  // Lies outside column 1, so the step west must not send it; it waits for the step south.
  map.pile_item(2, PY + 9, 1, Item(I_SWORD), false, -1, "");
  compute_and_send_fov(&alice, -1, 0, 7);
  EXPECT_EQ(Lines{"G1" + object_entry(b222(I_SWORD), PX - 9, 3, 1) + RS + position(PX, PY, LEVEL)}, lines(0));
  // A step of 2 uncovers two rows, 18 and 19, and the sword lies in the second of them.
  compute_and_send_fov(&alice, 0, 2, 8);
  EXPECT_EQ(Lines{"G1" + object_entry(b222(I_SWORD), 2, PY + 9, 1) + RS + position(PX, PY, LEVEL)}, lines(0));

  // A step of nine or more is a full update.
  compute_and_send_fov(&alice, 9, 0, 9);
  // The four entries are all the piles laid so far, among them the bread at column 18 that no
  // strip has sent.
  const Lines full = lines(0);
  ASSERT_EQ(1u, full.size());
  EXPECT_EQ("F4", full[0].substr(0, 2));
}

// The level is 40 wide, so from x = 1 the column 35 is 1 - 35 + 40 = 6 steps west and within the
// reach of 9, while column 30 is 11 steps away. The entry names the level's own column, 35, not
// -5.
TEST_F(FieldOfView, AContinentSquareReachesAcrossTheWrap) {
  SMap& map = add_level();
  map.type = CONTINENT;
  Player& alice = join(0, "Alice", map, 1, PY);
  map.pile_item(35, PY, 1, Item(I_BREAD), false, -1, "");  // 6 squares west across the edge
  map.pile_item(30, PY, 1, Item(I_BREAD), false, -1, "");  // 11 squares west: out of sight
  compute_and_send_fov(&alice, 0, 0, 0);
  EXPECT_EQ(Lines{"F1" + object_entry(b222(I_BREAD), 35, PY, 1) + RS + position(1, PY, LEVEL)}, lines(0));
}

// The entries of one crowded cell: each case fills the cell (CX, CY) and gives the entries
// it must produce, in order.
struct CellCase {
  const char* label;
  // Sets up the cell, and the viewer or the services where the case needs it, before the update
  // runs. It returns the expected entries joined together, or an empty string when nothing may be
  // shown; the loop derives the expected count from that string.
  std::function<std::string(FieldOfView&, SMap&, Player&)> fill;
};

// Hit points equal to the maximum make the health in the creature's state 100, which rat_entry
// expects.
Monster* rat_at(FieldOfView& t, SMap& map, int x, int y) {
  Monster* m = t.place(map, M_RAT, x, y);
  m->hp = m->hp_max = 12;
  return m;
}

// The -1 stands in the state of a creature without a name of its own; the named rat of the
// identity test has another value there.
std::string rat_entry(const Monster* m) {
  return creature_entry(m->id, b222(M_RAT), m->x, m->y, view_state(-1, 100, 'e', false, 0));
}

// Puts the modifier above the low 20 bits that hold the item's code: MODIFIER(2) is 0x200000. A
// value of 128 or more would run into bit 27, which is CURSED.
constexpr uint32_t MODIFIER(int m) { return static_cast<uint32_t>(m) << 20; }
constexpr uint32_t CURSED = 1u << 27, CURSE_HIDDEN = 1u << 29;

TEST_F(FieldOfView, EntriesOfACrowdedCell) {
  const std::string bread = object_entry(b222(I_BREAD), CX, CY, 1);
  const CellCase cases[] = {
      {"a monster", [](FieldOfView& t, SMap& map, Player&) { return rat_entry(rat_at(t, map, CX, CY)); }},
      {"a monster above a pile",
       [&](FieldOfView& t, SMap& map, Player&) {
         map.pile_item(CX, CY, 1, Item(I_BREAD), false, -1, "");
         return rat_entry(rat_at(t, map, CX, CY)) + bread;
       }},
      {"a teleporter hides the pile",
       [](FieldOfView&, SMap& map, Player&) {
         map.pile_item(CX, CY, 1, Item(I_BREAD), false, -1, "");
         map.add_feat(CX, CY, TRIG_TELE, 0, 1, 1, Item(0), "");
         // The teleporter takes the pile's place: one entry, not two, although the bread was laid
         // first.
         return object_entry(b222(294), CX, CY);
       }},
      {"a teleporter keyed 1 is not shown",
       [&](FieldOfView&, SMap& map, Player&) {
         map.pile_item(CX, CY, 1, Item(I_BREAD), false, -1, "");
         // The last Item is the key here. With 1 instead of 0 the teleporter gives no entry and
         // the bread shows again.
         map.add_feat(CX, CY, TRIG_TELE, 0, 1, 1, Item(1), "");
         return bread;
       }},
      {"a teleporter that looks like an item",
       [](FieldOfView&, SMap& map, Player&) {
         map.add_feat(CX, CY, TRIG_TELE, 0, 1, 1, Item(0), ":1f3.5.Old_Blade");
         // The entry is that of a plain sword: the parts of the text after the first dot do not
         // reach it.
         return object_entry(b222(I_SWORD), CX, CY);
       }},
      {"a teleporter that looks like an undefined item",
       [](FieldOfView&, SMap& map, Player&) {
         map.add_feat(CX, CY, TRIG_TELE, 0, 1, 1, Item(0), ":1ff");
         // When the text names no defined item, the teleporter falls back to its usual look.
         return object_entry(b222(294), CX, CY);
       }},
      {"the viewer's own portal",
       [](FieldOfView&, SMap& map, Player&) {
         // For a portal the Item holds the owner's slot, so 0 means Alice herself and not a
         // missing key as with a teleporter.
         map.add_feat(CX, CY, TRIG_PORTAL, 3, 1, 1, Item(0), "");
         return object_entry(compact(294, 0, "your_portal"), CX, CY);
       }},
      {"a party member's portal",
       [](FieldOfView&, SMap& map, Player& viewer) {
         // Viewer and owner must share a party, and the owner's slot must be filled, for the
         // portal to be named after the party.
         viewer.party = player_table[2].party = 4;
         player_table[2].in_use = true;
         map.add_feat(CX, CY, TRIG_PORTAL, 3, 1, 1, Item(2), "");
         return object_entry(compact(294, 497u << 8, "party_portal"), CX, CY);
       }},
      {"a stranger's portal",
       [](FieldOfView&, SMap& map, Player&) {
         // The owner is slot 2 as in the party case, but the loop has cleared that slot since, so
         // nothing links it with the viewer and the portal looks like an unnamed teleporter.
         map.add_feat(CX, CY, TRIG_PORTAL, 3, 1, 1, Item(2), "");
         return object_entry(b222(294), CX, CY);
       }},
      {"a pile of 200 counts 127",
       [](FieldOfView&, SMap& map, Player&) {
         for (int i = 0; i < 200; ++i) map.pile_item(CX, CY, 1, Item(I_SWORD), false, -1, "");
         // The count in an entry stops at 127 however high the pile is.
         return object_entry(b222(I_SWORD), CX, CY, 127);
       }},
      {"the top item of a pile of three",
       [](FieldOfView&, SMap& map, Player&) {
         map.pile_item(CX, CY, 1, Item(I_SWORD), false, -1, "");
         map.pile_item(CX, CY, 1, Item(I_SWORD), false, -1, "");
         map.pile_item(CX, CY, 4, Item(I_BREAD), false, -1, "");
         // The count is of the items lying in the pile, 3. The 4 passed with the bread does not
         // add to it, or it would be 6. The bread shows because it was laid last.
         return object_entry(b222(I_BREAD), CX, CY, 3);
       }},
      {"furniture comes with the level file",
       [](FieldOfView&, SMap& map, Player&) {
         map.pile_item(CX, CY, 1, Item(I_TABLE), false, -1, "");
         map.set_as_furniture(CX, CY);
         return std::string();
       }},
      {"ore is never shown",
       [](FieldOfView&, SMap& map, Player&) {
         map.pile_item(CX, CY, 1, Item(I_ORE), false, -1, "");
         return std::string();
       }},
      {"an open secret door",
       [](FieldOfView&, SMap& map, Player&) {
         // The first number after the kind tells the door's state: 0 is open and gets an entry, 1
         // is closed and gets none.
         map.add_feat(CX, CY, FEATURE_SECRET_DOOR, 0, 0, 0, Item(0), "");
         return object_entry(b222(344), CX, CY);
       }},
      {"an open secret door under a pile",
       [&](FieldOfView&, SMap& map, Player&) {
         map.add_feat(CX, CY, FEATURE_SECRET_DOOR, 0, 0, 0, Item(0), "");
         map.pile_item(CX, CY, 1, Item(I_BREAD), false, -1, "");
         // A pile replaces the open door's entry, whichever was put there first. A lock is
         // different: the last case shows one together with a pile.
         return bread;
       }},
      {"a closed secret door",
       [](FieldOfView&, SMap& map, Player&) {
         map.add_feat(CX, CY, FEATURE_SECRET_DOOR, 1, 0, 0, Item(0), "");
         return std::string();
       }},
      {"a locked lock",
       [](FieldOfView&, SMap& map, Player&) {
         map.add_feat(CX, CY, TRIG_LOCK_NOPICK, 1, 0, 0, Item(0), "");
         return object_entry(b222(290), CX, CY);
       }},
      {"a locked lock to a dungeon master",
       [](FieldOfView&, SMap& map, Player& viewer) {
         viewer.dm = true;
         map.add_feat(CX, CY, TRIG_LOCK, 1, 0, 0, Item(0), "");
         return std::string();
       }},
      {"an opened lock",
       [](FieldOfView&, SMap& map, Player&) {
         // The second number, 1, marks the lock as opened, and that alone takes away the entry a
         // locked one has.
         map.add_feat(CX, CY, TRIG_LOCK, 1, 1, 0, Item(0), "");
         return std::string();
       }},
      {"an active barrier with a look",
       [](FieldOfView&, SMap& map, Player&) {
         // The Item is what the barrier looks like; with Item(0) it gets the stock look of the
         // next case.
         map.add_feat(CX, CY, TRIG_BARRIER, 1, 0, 0, Item(I_SWORD), "");
         return object_entry(b222(I_SWORD), CX, CY);
       }},
      {"an active barrier",
       [](FieldOfView&, SMap& map, Player&) {
         map.add_feat(CX, CY, TRIG_BARRIER, 1, 0, 0, Item(0), "");
         return object_entry(b222(291), CX, CY);
       }},
      {"an inactive barrier",
       [](FieldOfView&, SMap& map, Player&) {
         // The look is given on purpose: the state 0 must suppress the entry even when there is
         // something to show.
         map.add_feat(CX, CY, TRIG_BARRIER, 0, 0, 0, Item(I_SWORD), "");
         return std::string();
       }},
      {"a trap to a trap detector",
       [](FieldOfView&, SMap& map, Player& viewer) {
         viewer.set_health(HN_DETECT_TRAPS, 5);
         map.add_feat(CX, CY, TRIG_TRAP, 1, 0, 0, Item(0), "");
         return object_entry(b222(1336), CX, CY);
       }},
      {"a trap door to a trap detector",
       [](FieldOfView&, SMap& map, Player& viewer) {
         viewer.set_health(HN_DETECT_TRAPS, 5);
         // A trap door is shown to a detector even with its first number at 0.
         map.add_feat(CX, CY, TRIG_TRAPDOOR, 0, 0, 0, Item(0), "");
         return object_entry(b222(1336), CX, CY);
       }},
      {"a trap to anyone else",
       [](FieldOfView&, SMap& map, Player&) {
         map.add_feat(CX, CY, TRIG_TRAP, 1, 0, 0, Item(0), "");
         return std::string();
       }},
      {"a lamp post on a dark level",
       [](FieldOfView&, SMap& map, Player&) {
         map.set_tile(CX, CY, 97);
         return object_entry(b222(319), CX, CY, 0, 5);
       }},
      {"a lamp post on a lit level by night",
       [](FieldOfView&, SMap& map, Player&) {
         map.vis = 1;
         // Minutes since midnight: 22 * 60 = 1320. The loop restores the clock afterwards, or the
         // daytime case below would still run at night and show the post.
         world_time = 22 * 60;
         map.set_tile(CX, CY, 97);
         return object_entry(b222(319), CX, CY, 0, 5);
       }},
      {"a lamp post on a lit level by day",
       [](FieldOfView&, SMap& map, Player&) {
         map.vis = 1;
         map.set_tile(CX, CY, 97);
         return std::string();
       }},
      {"a young plant",
       [](FieldOfView&, SMap& map, Player&) {
         // The stream is a temporary, destroyed at the end of this statement, which flushes and
         // closes the file. With a named stream the rows could still be in its buffer when
         // load_defs reads the file.
         std::ofstream("dat/crops.txt") << "1\twheat\t2\t2\t3\t3\t3\tc6\t2d3\t30\t4\tn\t585\t586\t587\t588\ty\n";
         crops.load_defs();
         crops.plant("Alice", 1, CX, CY, map.level, false);
         return object_entry(b222(1411), CX, CY);
       }},
      {"a keg",
       [](FieldOfView&, SMap& map, Player&) {
         // The lambda captures nothing, so it reaches the level through a static. The value is
         // assigned separately because a static's initializer would run only the first time
         // through.
         static int keg_level;
         keg_level = map.level;
         view_services.has_keg_at = [](int x, int y, int level) { return x == CX && y == CY && level == keg_level; };
         return object_entry(b222(1469), CX, CY);
       }},
      {"an opened chest",
       [](FieldOfView&, SMap& map, Player&) {
         map.pile_item(CX, CY, 1, Item(static_cast<int32_t>(I_CHEST | MODIFIER(2))), false, -1, "");
         // The look of an opened chest replaces the code, but the modifier bits stay in the entry.
         return object_entry(b222(1354 | MODIFIER(2)), CX, CY, 1);
       }},
      {"a trapped chest to a trap detector",
       [](FieldOfView&, SMap& map, Player& viewer) {
         viewer.set_health(HN_DETECT_TRAPS, 5);
         map.pile_item(CX, CY, 1, Item(static_cast<int32_t>(I_CHEST | MODIFIER(4))), false, -1, "");
         return object_entry(b222(1337 | MODIFIER(4)), CX, CY, 1);
       }},
      {"a hidden curse to a trap detector",
       [](FieldOfView&, SMap& map, Player& viewer) {
         viewer.set_health(HN_DETECT_TRAPS, 5);
         map.pile_item(CX, CY, 1, Item(static_cast<int32_t>(I_SWORD | CURSED | CURSE_HIDDEN)), false, -1, "");
         // The detector's entry loses CURSE_HIDDEN and keeps CURSED, so the curse shows. The next
         // case expects both bits to be sent as they are.
         return object_entry(b222(static_cast<int32_t>(I_SWORD | CURSED)), CX, CY, 1);
       }},
      {"a hidden curse to anyone else",
       [](FieldOfView&, SMap& map, Player&) {
         map.pile_item(CX, CY, 1, Item(static_cast<int32_t>(I_SWORD | CURSED | CURSE_HIDDEN)), false, -1, "");
         return object_entry(b222(static_cast<int32_t>(I_SWORD | CURSED | CURSE_HIDDEN)), CX, CY, 1);
       }},
      {"a pile to a hallucinating viewer",
       [](FieldOfView&, SMap& map, Player& viewer) {
         viewer.set_health(HN_HALLUCINATING, 5);
         // The setting is read as hexadecimal: "2a0" gives the code 0x2a0 of the entry. The count
         // is 0 although two items lie there, so the entry tells nothing of the real pile.
         server_config.set("bcode_hallucinating", "2a0");
         map.pile_item(CX, CY, 3, Item(I_BREAD), false, -1, "");
         map.pile_item(CX, CY, 1, Item(I_SWORD), false, -1, "");
         return object_entry(b222(0x2a0), CX, CY, 0);
       }},
      {"every kind in its order",
       [](FieldOfView& t, SMap& map, Player&) {
         // The kinds are put down in another order than they are expected, so the order of the
         // entries has to come from the update: creature, pile, lock, lamp post, plant, keg, six
         // in all.
         map.set_tile(CX, CY, 97);
         map.pile_item(CX, CY, 1, Item(I_SWORD), false, -1, "");
         map.add_feat(CX, CY, TRIG_LOCK, 1, 0, 0, Item(0), "");
         std::ofstream("dat/crops.txt") << "1\twheat\t2\t2\t3\t3\t3\tc6\t2d3\t30\t4\tn\t585\t586\t587\t588\ty\n";
         crops.load_defs();
         crops.plant("Alice", 1, CX, CY, map.level, false);
         view_services.has_keg_at = [](int x, int y, int) { return x == CX && y == CY; };
         const Monster* rat = rat_at(t, map, CX, CY);
         return rat_entry(rat) + object_entry(b222(I_SWORD), CX, CY, 1) + object_entry(b222(290), CX, CY) +
                object_entry(b222(319), CX, CY, 0, 5) + object_entry(b222(1411), CX, CY) +
                object_entry(b222(1469), CX, CY);
       }},
  };
  for (const CellCase& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case on a fresh level, player record, registry, crop table and services.
    const Config config = server_config;
    const int time = world_time;
    SMap& map = add_level();
    Player& alice = join(0, "Alice", map, PX, PY);
    const std::string entries = c.fill(*this, map, alice);
    // Each entry begins with one \x1e, so counting them counts the entries: a monster above a pile
    // gives two and the header F2. The separator before the position is not in this string and
    // does not count.
    const size_t count = static_cast<size_t>(std::count(entries.begin(), entries.end(), '\x1e'));
    compute_and_send_fov(&alice, 0, 0, 0);
    EXPECT_EQ(Lines{"F" + std::to_string(count) + entries + RS + position(PX, PY, LEVEL)}, lines(0));
    // Frees slot 0, which the next round joins again.
    net.close_connection(0);
    // The party portal case fills slot 2; left there, it would turn the stranger's portal into a
    // party one.
    player_table[2] = Player();
    monsters.delete_all();
    // Rebuilds the global table in place, at the same address, so whatever refers to crops stays
    // valid. The two lines belong together: between them there is no live object, and leaving out
    // the second would have the program destroy it twice at exit.
    crops.~Crops();
    new (&crops) Crops();
    // Drops the keg service, which would otherwise put a keg into the cell of the cases that
    // follow.
    view_services = ViewServices();
    server_config = config;
    world_time = time;
  }
}

// One creature at a time stands in the cell, and each case is checked twice: by the count in the
// header, and by alice.view_map, which must hold the creature if it was shown and stay empty if
// not.
TEST_F(FieldOfView, WhichCreaturesAreShown) {
  struct Case {
    const char* label;
    std::function<void(FieldOfView&, SMap&, Player& viewer)> fill;
    bool shown;
  };
  // Puts a living Bob in slot 1 on the cell. The return type is spelled out because a lambda would
  // otherwise return a copy, and what a case then sets on him would not reach the player table.
  auto other = [](FieldOfView& t, SMap& map) -> Player& {
    Player& bob = t.place_player(map, 1, CX, CY);
    bob.in_use = true;
    bob.name = "Bob";
    bob.hp = 10;
    return bob;
  };
  const Case cases[] = {
      {"a monster", [](FieldOfView& t, SMap& map, Player&) { rat_at(t, map, CX, CY); }, true},
      {"an invisible monster",
       [](FieldOfView& t, SMap& map, Player&) { rat_at(t, map, CX, CY)->set_health(HN_INVISIBLE, 5); }, false},
      {"an invisible monster to true sight",
       [](FieldOfView& t, SMap& map, Player& viewer) {
         viewer.set_health(HN_TRUESIGHT, 5);
         rat_at(t, map, CX, CY)->set_health(HN_INVISIBLE, 5);
       },
       true},
      {"a monster invisible even to true sight",
       [](FieldOfView& t, SMap& map, Player& viewer) {
         viewer.set_health(HN_TRUESIGHT, 5);
         // The value matters, not just its presence: true sight sees through 5 in the case above
         // but not through -2.
         rat_at(t, map, CX, CY)->set_health(HN_INVISIBLE, -2);
       },
       false},
      {"a monster whose time is up", [](FieldOfView& t, SMap& map, Player&) { rat_at(t, map, CX, CY)->time_alive = 0; },
       false},
      {"a player", [&](FieldOfView& t, SMap& map, Player&) { other(t, map); }, true},
      {"an invisible player",
       [&](FieldOfView& t, SMap& map, Player&) { other(t, map).set_health(HN_INVISIBLE, 5); }, false},
      {"an invisible player to a dungeon master",
       [&](FieldOfView& t, SMap& map, Player& viewer) {
         viewer.dm = true;
         other(t, map).set_health(HN_INVISIBLE, 5);
       },
       true},
      {"an invisible party member",
       [&](FieldOfView& t, SMap& map, Player& viewer) {
         Player& bob = other(t, map);
         bob.set_health(HN_INVISIBLE, 5);
         // One party number on both sides is enough to see an invisible member; the viewer has
         // neither true sight nor dungeon master's rights here.
         bob.party = viewer.party = 3;
       },
       true},
      {"an invisible player to true sight",
       [&](FieldOfView& t, SMap& map, Player& viewer) {
         viewer.set_health(HN_TRUESIGHT, 5);
         other(t, map).set_health(HN_INVISIBLE, 5);
       },
       true},
      {"a hidden dungeon master to true sight",
       [&](FieldOfView& t, SMap& map, Player& viewer) {
         viewer.set_health(HN_TRUESIGHT, 5);
         Player& bob = other(t, map);
         // True sight shows an invisible player in the case above, but not a dungeon master hidden
         // this way.
         bob.dm = bob.dm_invisible = true;
         bob.set_health(HN_INVISIBLE, -1);
       },
       false},
      {"a passenger", [&](FieldOfView& t, SMap& map, Player&) { other(t, map).set_health(HN_PASSENGER, 1); }, false},
      {"the pilot of the viewer's ship",
       [&](FieldOfView& t, SMap& map, Player&) {
         other(t, map).set_health(HN_PILOT, 1);
         // Answers for slots 0 and 1 in either order, so the case does not depend on which of the
         // two the update names first.
         view_services.same_ship = [](int a, int b) { return (a == 0 && b == 1) || (a == 1 && b == 0); };
       },
       false},
      {"the pilot of another ship", [&](FieldOfView& t, SMap& map, Player&) { other(t, map).set_health(HN_PILOT, 1); },
       true},
      {"a dead player", [&](FieldOfView& t, SMap& map, Player&) { other(t, map).hp = 0; }, true},
      {"a dead player on a void tile",
       [&](FieldOfView& t, SMap& map, Player&) {
         map.set_tile(CX, CY, TILE_VOID);
         other(t, map).hp = 0;
       },
       false},
      {"a dead player on a capture-the-flag level",
       [&](FieldOfView& t, SMap& map, Player&) {
         map.ctf = true;
         other(t, map).hp = 0;
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SMap& map = add_level();
    Player& alice = join(0, "Alice", map, PX, PY);
    c.fill(*this, map, alice);
    compute_and_send_fov(&alice, 0, 0, 0);
    const Lines got = lines(0);
    // Stops before got[0] is read if nothing came. It also holds that neither Bob nor an unnamed
    // rat brings a separate identity line.
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ(c.shown ? "F1" : "F0", got[0].substr(0, 2));
    EXPECT_EQ(c.shown ? 1u : 0u, alice.view_map.size());
    net.close_connection(0);
    // Bob would otherwise stay in the table for the next case.
    player_table[1] = Player();
    monsters.delete_all();
    view_services = ViewServices();
  }
}

TEST_F(FieldOfView, ALargeCreatureIsEnteredOnItsOwnCellOnly) {
  SMap& map = add_level();
  Player& alice = join(0, "Alice", map, PX, PY);
  // Made without being put on the level, because large has to be set before set_sent_data enters
  // the creature there.
  Monster* rat = make(M_RAT, CX, CY, LEVEL);
  rat->large = true;
  rat->hp = rat->hp_max = 12;
  ASSERT_EQ(0, map.set_sent_data(CX, CY, rat->id, rat->code, rat));
  // A teleporter under its second cell is not shown; a pile under its third is.
  map.add_feat(CX + 1, CY, TRIG_TELE, 0, 1, 1, Item(0), "");
  map.pile_item(CX, CY + 1, 1, Item(I_BREAD), false, -1, "");
  compute_and_send_fov(&alice, 0, 0, 0);
  EXPECT_EQ(Lines{"F2" +
                  creature_entry(rat->id, b222(M_RAT), CX, CY, view_state(-1, 100, 'e', true, 0)) +
                  object_entry(b222(I_BREAD), CX, CY + 1, 1) + RS + position(PX, PY, LEVEL)},
            lines(0));
}

// The limit is looked at between cells, so a line may pass 300 by the rest of a cell but does not
// split one.
TEST_F(FieldOfView, LinesAreCutAfterTheCellThatReaches300Entries) {
  SMap& map = add_level();
  Player& alice = join(0, "Alice", map, PX, PY);
  // A pile on each of the 361 cells, and a lamp post and a keg on all but the first.
  constexpr int first_x = PX - 9, first_y = PY - 9;
  // Leaving the first cell with a single entry shifts the sums: after 100 cells the line holds 1 +
  // 3 x 99 = 298, and the next cell takes it to 301. With three entries everywhere the cut would
  // fall on exactly 300 and could not show that the limit may be passed.
  view_services.has_keg_at = [](int x, int y, int) { return x != first_x || y != first_y; };
  std::string all;
  // Row by row from the north-west corner, the order in which the update must send the cells,
  // since the joined lines are compared with this string.
  for (int y = PY - 9; y <= PY + 9; ++y)
    for (int x = PX - 9; x <= PX + 9; ++x) {
      map.pile_item(x, y, 1, Item(I_BREAD), false, -1, "");
      all += object_entry(b222(I_BREAD), x, y, 1);
      if (x == first_x && y == first_y) continue;
      map.set_tile(x, y, 97);
      all += object_entry(b222(319), x, y, 0, 5) + object_entry(b222(1469), x, y);
    }
  compute_and_send_fov(&alice, 0, 0, 0);
  const Lines got = lines(0);
  // 1 + 3 x 100 = 301 entries after the 101st cell; then 300 each 100 cells; 60 cells left.
  ASSERT_EQ(4u, got.size());
  // Only the first line is F; the rest are G, so the client adds them to the same view. The sum is
  // 301 + 300 + 300 + 180 = 1081, which is 1 + 3 x 360.
  const char* headers[] = {"F301", "G300", "G300", "G180"};
  std::string joined;
  for (size_t i = 0; i < got.size(); ++i) {
    const std::string head = headers[i];
    ASSERT_EQ(head, got[i].substr(0, head.size())) << i;
    joined += got[i].substr(head.size());
  }
  // Without their headers the lines join into one unbroken list, with the position once, after the
  // last entry of the last line.
  EXPECT_EQ(all + RS + position(PX, PY, LEVEL), joined);
}

TEST_F(FieldOfView, NoViewLineOutgrowsOneMessage) {
  SMap& map = add_level();
  Player& alice = join(0, "Alice", map, PX, PY);
  // Long-named items everywhere: the lines are cut by size long before 300 entries, and a
  // name is cut to what a line can carry.
  // Each cell: a named item, a barrier that looks like a named item, a lamp post and a keg.
  Item named(I_SWORD);
  named.name = std::string(5000, 'n');
  view_services.has_keg_at = [](int, int, int) { return true; };
  for (int y = PY - 9; y <= PY + 9; ++y)
    for (int x = PX - 9; x <= PX + 9; ++x) {
      map.pile_item(x, y, 1, named, false, -1, "");
      map.add_feat(x, y, TRIG_BARRIER, 1, 0, 0, named, "");
      map.set_tile(x, y, 97);
    }
  compute_and_send_fov(&alice, 0, 0, 0);
  const Lines got = lines(0);
  ASSERT_GT(got.size(), 2u);
  int entries = 0;
  for (const std::string& line : got) {
    EXPECT_LE(line.size(), 32762u);  // what a frame carries whatever the scrambling does
    // Skips the letter; stoi then stops at the separator behind the number.
    entries += std::stoi(line.substr(1));
  }
  // Cutting by size must not lose entries: four for each of the 361 cells are counted over all the
  // lines.
  EXPECT_EQ(4 * 361, entries);
  const std::string first = object_entry(compact(I_SWORD, 0, std::string(1000, 'n')), PX - 9, PY - 9, 1);
  // Starts at the first separator because the count in this header is not fixed by the test. The
  // name of 5000 letters must arrive as 1000.
  EXPECT_EQ(first, got[0].substr(got[0].find('\x1e'), first.size()));
}

TEST_F(FieldOfView, ANameNeverBreaksAnEntry) {
  SMap& map = add_level();
  Player& alice = join(0, "Alice", map, PX, PY);
  Item named(I_SWORD);
  // The literal is split because a hex escape takes every hex digit that follows: unsplit, the a
  // of "and" would become part of it. The space, the separator and the tab each become an
  // underscore; a separator let through would begin a second entry that the count of 1 does not
  // cover.
  named.name = "two words\x1e" "and\tmore";
  map.pile_item(CX, CY, 1, named, false, -1, "");
  compute_and_send_fov(&alice, 0, 0, 0);
  EXPECT_EQ(Lines{"F1" + object_entry(compact(I_SWORD, 0, "two_words_and_more"), CX, CY, 1) + RS +
                  position(PX, PY, LEVEL)},
            lines(0));
}

TEST_F(FieldOfView, IdentityLineComesOnceBeforeTheFirstSight) {
  SMap& map = add_level();
  Player& alice = join(0, "Alice", map, PX, PY);
  Monster* rat = place(map, M_RAT, CX, CY);
  rat->hp = rat->hp_max = 12;
  rat->set_name("Old_Whiskers");
  const std::string seen = creature_entry(rat->id, b222(M_RAT), CX, CY, view_state(2, 100, 'e', false, 0));
  // The identity line shows the name with a space where set_name was given an underscore.
  const std::string identity = "i\t" + std::to_string(rat->id) + "\te\tOld Whiskers\t0\t0";
  compute_and_send_fov(&alice, 0, 0, 0);
  // The extra parentheses are for the preprocessor, which would split the macro's arguments at the
  // comma between the braces.
  EXPECT_EQ((Lines{identity, "F1" + seen + RS + position(PX, PY, LEVEL)}), lines(0));
  // This list is what keeps the next update from sending the identity again; the view entry itself
  // is sent both times.
  EXPECT_EQ(std::vector<int>{rat->id}, alice.known_names);
  compute_and_send_fov(&alice, 0, 0, 0);
  EXPECT_EQ(Lines{"F1" + seen + RS + position(PX, PY, LEVEL)}, lines(0));
  // Forgotten names are sent again.
  make_players_forget_mob_name(rat->id);
  EXPECT_TRUE(alice.known_names.empty());
  compute_and_send_fov(&alice, 0, 0, 0);
  EXPECT_EQ((Lines{identity, "F1" + seen + RS + position(PX, PY, LEVEL)}), lines(0));
}

TEST_F(FieldOfView, AFullUpdateStartsTheViewMapAfresh) {
  SMap& map = add_level();
  Player& alice = join(0, "Alice", map, PX, PY);
  Monster* rat = rat_at(*this, map, CX, CY);
  // An id that no creature on the level has, standing for something the client was told of
  // earlier.
  alice.view_map[4321] = 1;
  compute_and_send_fov(&alice, 0, 0, 0);
  EXPECT_EQ((std::map<int, int>{{rat->id, 1}}), alice.view_map);
  lines(0);
  // An incremental update keeps what the client already holds.
  alice.view_map[4321] = 1;
  // The strip is column 19 and the rat stands at 12, so nothing new is entered; the rat and 4321
  // both have to remain.
  compute_and_send_fov(&alice, 1, 0, 1);
  EXPECT_EQ(2u, alice.view_map.size());
}

}  // namespace
