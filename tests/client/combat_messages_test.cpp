// The server's lines about fights and happenings on the map: the player's own attack ('A'),
// the damage the player takes ('D'), events at cells ('E') and their cancelling ('e').
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/client_settings.h"
#include "client/combat_totals.h"
#include "client/item_messages.h"
#include "client/local_player.h"
#include "client/object_lists.h"
#include "client/registry/timed_effects.h"
#include "common/encoding.h"
#include "common/strings.h"
#include "platform/clock.h"
#include "tests/client/item_lines_fixture.h"

namespace {

using Texts = std::vector<std::string>;
using Kinds = std::vector<int>;

class CombatLines : public ItemLinesTest {
 protected:
  // The bars start at 0, so the 11, 12, 13 and 14 found later can only have come from an attack
  // line.
  CombatLines() {
    me.mana = me.rage = me.energy = 0;
    me.reported_magic_resistance = 0;
  }

  // An 'A' line on the player's level at (6, 5) against the rat "Big_Rat" of id 150.
  static std::string attack(int result, int kind, const std::string& weapon, char target_kind, int flags = 0,
                            int damage = 7, int level = 1, int x = 6, int y = 5) {
    // attack(2, 0, w, 'N') gives "A 2 7 150 0 Big_Rat 6 5 1 0 N", then w and "0 11 12 13 40 14 0".
    // After the flags come mana, rage and energy, the target's health, the player's magic
    // resistance and the target's encoded status. The underscore in the name is shown as a space.
    return sprintf_to_string("A %d %d 150 0 Big_Rat %d %d %d %d %c %s %d 11 12 13 40 14 0", result, damage, x, y,
                             level, kind, target_kind, weapon.c_str(), flags);
  }
  static std::string item(int base) { return Item(base).str(); }

  // The types of the events, newest first.
  static std::vector<int> event_types() {
    std::vector<int> out;
    for (const MapEvent& e : events) out.push_back(e.type);
    return out;
  }
};

// kind is 0 for a weapon, 1 for magic and 2 for turning. weapon is a base code that the test turns
// into item text, with 0 for bare hands. texts and sounds hold everything the line may cause, so
// an empty list demands silence.
struct AttackCase {
  const char* name;
  int result, kind, weapon, flags;
  char target_kind;
  Texts texts;
  Kinds sounds;
  std::vector<int> events;  // newest first
};

TEST_F(CombatLines, AttackResultsByResultKindAndWeapon) {
  // A hit first adds its mark and then the floating number, hence 28 before 2. Flag 0x10 changes
  // the mark to 25 and 0x08 to 10, while a spell has no mark. The death sound depends on the
  // target, 8 for 'F' and 5 for 'M', but a bow's kill plays 12 even for an 'F'.
  const AttackCase cases[] = {
      {"a kill of a woman", 1, 0, SWORD, 0, 'F', {"Attack with sword: killed Big Rat!  (7 damage)"}, {8}, {28, 2}},
      {"a kill of a man", 1, 0, SWORD, 0, 'M', {"Attack with sword: killed Big Rat!  (7 damage)"}, {5}, {28, 2}},
      {"an undead beast destroyed", 1, 0, SWORD, 0x20, 'N', {"Attack with sword: destroyed Big Rat!  (7 damage)"}, {6}, {28, 2}},
      {"a bow's kill", 1, 0, BOW, 0, 'F', {"Attack with bow: killed Big Rat!  (7 damage)"}, {12}, {28, 2}},
      {"a hit", 2, 0, SWORD, 0, 'N', {"Attack with sword: hit Big Rat! (7 damage)"}, {0}, {28, 2}},
      {"a critical hit", 2, 0, SWORD, 0x10, 'N', {"Attack with sword: Critical hit! (7 damage)"}, {0}, {28, 25}},
      {"a super splat", 2, 0, SWORD, 0x08, 'N', {"Attack with sword: hit Big Rat! (7 damage)"}, {0}, {28, 10}},
      {"a spell's hit", 2, 1, SWORD, 0, 'N', {"Attack with magic: hit Big Rat! (7 damage)"}, {}, {28}},
      {"bare hands", 2, 0, 0, 0, 'N', {"Attack with bare hands: hit Big Rat! (7 damage)"}, {0}, {28, 2}},
      {"a miss", 0, 0, SWORD, 0, 'N', {"Attack with sword: missed Big Rat!"}, {1}, {}},
      {"a bow's miss", 0, 0, BOW, 0, 'N', {"Attack with bow: missed Big Rat!"}, {}, {}},
      {"a spell without effect", 0, 1, SWORD, 0, 'N', {"Attack with magic: no effect!"}, {}, {}},
      {"turning that failed", 0, 2, SWORD, 0, 'N', {}, {}, {}},
      {"nothing there", 3, 0, SWORD, 0, 'N', {"Attack with sword: Nothing there!"}, {}, {}},
      {"nothing there for a bow", 3, 0, BOW, 0, 'N', {}, {}, {}},
      {"an invalid target", 5, 0, SWORD, 0, 'N', {"Invalid monster!!!"}, {}, {}},
      {"blocked", 13, 0, SWORD, 0, 'N', {"Attack with sword: blocked by Big Rat!"}, {}, {}},
      {"parried", 14, 2, SWORD, 0, 'N', {"Attack with turn: parried by Big Rat!"}, {}, {}},
      {"dodged", 17, 0, SWORD, 0, 'N', {"Attack with sword: dodged by Big Rat!"}, {}, {}},
      {"an unknown code", 9, 0, SWORD, 0, 'N', {}, {}, {}},
  };
  for (const AttackCase& c : cases) {
    SCOPED_TRACE(c.name);
    clear_timed_effects();
    // Called only to empty the lists, so that each row is compared with its own output. The events
    // are cleared for the same reason.
    sounds();
    shown();
    // The result does not say that anything was shown: the unknown code 9 leaves no text, sound or
    // event and still returns true.
    EXPECT_TRUE(handle_attack_result(attack(c.result, c.kind, item(c.weapon), c.target_kind, c.flags)));
    EXPECT_EQ(c.texts, shown());
    EXPECT_EQ(c.sounds, sounds());
    EXPECT_EQ(c.events, event_types());
  }
}

TEST_F(CombatLines, AFloatingNumberShowsTheDamageAtTheTargetUnlessSwitchedOff) {
  line(attack(2, 0, item(SWORD), 'N'));
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(28, events.front().type);
  // The number's event carries the damage in its subtype, here the default 7 of attack().
  EXPECT_EQ(7, events.front().subtype);
  EXPECT_EQ(6, events.front().x);
  EXPECT_EQ(0, events.front().owner);

  clear_timed_effects();
  client_config.set("no_splat_numbers", 1);
  line(attack(2, 0, item(SWORD), 'N'));
  EXPECT_EQ(std::vector<int>{2}, event_types()) << "the hit mark alone";
}

TEST_F(CombatLines, HiddenCombatMessagesSilenceTheTextsNotTheSounds) {
  show_combat_messages = false;
  line(attack(1, 0, item(SWORD), 'F'));
  EXPECT_EQ(Texts{}, shown());
  EXPECT_EQ(Kinds{8}, sounds());
}

TEST_F(CombatLines, WerewolfAndPolymorphFormsFightWithClawsOrJaws) {
  me.set_health(HN_WEREWOLF_FORM, 10);
  line(attack(2, 0, item(SWORD), 'N'));
  EXPECT_EQ(Texts{"Attack with claws: hit Big Rat! (7 damage)"}, shown());
  EXPECT_EQ(Kinds{15}, sounds()) << "the claws' hit";
  // The first form is ended before the second begins, so that "jaws" can come only from the
  // polymorph code.
  me.set_health(HN_WEREWOLF_FORM, 0);
  me.set_health(HN_POLYMORPHED, 10);
  me.polymorph_code = 0x249;
  line(attack(2, 0, item(SWORD), 'N'));
  EXPECT_EQ(Texts{"Attack with jaws: hit Big Rat! (7 damage)"}, shown());
  me.polymorph_code = 0;
}

TEST_F(CombatLines, AnotherLevelIsIgnoredButTheOwnBarsAreTaken) {
  // The last three arguments are flags, damage and level, so this blow fell on level 2 while the
  // player is on level 1. Mana, rage, energy and resistance describe the player and are taken all
  // the same; texts, sounds, events and damage figures are not.
  line(attack(2, 0, item(SWORD), 'N', 0, 7, 2));
  EXPECT_FALSE(handle_attack_result(attack(2, 0, item(SWORD), 'N', 0, 7, 2)));
  EXPECT_EQ(Texts{}, shown());
  EXPECT_EQ(Kinds{}, sounds());
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(0, g_dpst);
  EXPECT_TRUE(attack_figures.damage.empty());
  EXPECT_EQ(11, me.mana);
  EXPECT_EQ(12, me.rage);
  EXPECT_EQ(13, me.energy);
  EXPECT_EQ(14, me.reported_magic_resistance);

  // A line cut after the energy keeps what came before.
  me.mana = me.rage = me.energy = 0;
  // The line stops after 21 22 23, so the bars are stored although the handler returns false, and
  // the resistance keeps the 14 of the line before.
  EXPECT_FALSE(handle_attack_result("A 2 7 150 0 Rat 6 5 1 0 N 1 0 21 22 23"));
  EXPECT_EQ(21, me.mana);
  EXPECT_EQ(23, me.energy);
  EXPECT_EQ(14, me.reported_magic_resistance);
}

TEST_F(CombatLines, TheTargetInViewTakesItsHealthAndStatus) {
  item_list_node* rat = objlist.add(Item(0x210), 1, 1, true);
  // The line names its target by this id. Its tail sets the health to 35 and the status bits to
  // the 5 that encode_b222 wrote.
  rat->id = 150;
  rat->x = 6;
  rat->y = 5;
  line("A 2 7 150 0 Rat 6 5 1 0 N " + item(SWORD) + " 0 1 1 1 35 0 " + encode_b222(5));
  EXPECT_EQ(35, rat->health);
  EXPECT_EQ(5, rat->status_bits);
}

// The total g_dpst takes the damage of every line, while attack_figures keeps only blows that can
// be timed. The 9 comes 600 ms after the first blow and is kept; the 4 comes 2400 ms later and is
// not.
TEST_F(CombatLines, DamageFiguresCountQuickAttacksAndEverySpell) {
  line(attack(2, 0, item(SWORD), 'N', 0, 7));
  EXPECT_EQ(7, g_dpst);
  EXPECT_TRUE(attack_figures.damage.empty()) << "the first blow has no blow before it";
  platform::set_fake_clock(T0 + 600);
  line(attack(2, 0, item(SWORD), 'N', 0, 9));
  EXPECT_EQ((std::deque<int>{9}), attack_figures.damage);
  EXPECT_EQ((std::deque<int64_t>{600}), attack_figures.interval_ms);
  platform::set_fake_clock(T0 + 3000);
  line(attack(2, 0, item(SWORD), 'N', 0, 4));
  EXPECT_EQ(1u, attack_figures.damage.size()) << "a slow blow is not counted";
  // The spells are 5000 ms apart and still count, unlike a slow weapon blow. With the 9 already
  // queued, 13 entries compete for 10 places, so 9, 100 and 101 drop out and 102 to 111 remain.
  // The 66 in the total below is the sum of i from 0 to 11.
  for (int i = 0; i < 12; ++i) {
    platform::set_fake_clock(T0 + 10000 + i * 5000);
    line(attack(2, 1, item(SWORD), 'N', 0, 100 + i));
  }
  ASSERT_EQ(ATTACK_QUEUE_LENGTH, attack_figures.damage.size());
  EXPECT_EQ(102, attack_figures.damage.front()) << "the oldest went";
  EXPECT_EQ(111, attack_figures.damage.back());
  EXPECT_EQ(7 + 9 + 4 + 12 * 100 + 66, g_dpst);
}

// The first attack line of a session, of any kind, has no line before it to be timed from:
// only its damage counts, and the next line is timed from it.
TEST_F(CombatLines, TheFirstAttackLineOfAnyKindIsTimedFromNone) {
  for (const int kind : {0, 1, 2}) {
    SCOPED_TRACE(kind);
    // Forgets the previous blow as well as the queues, so each kind starts like a new session.
    // g_dpst is separate and has to be cleared by itself.
    attack_figures.reset();
    g_dpst = 0;
    platform::set_fake_clock(T0);
    line(attack(2, kind, item(SWORD), 'N', 0, 7));
    EXPECT_EQ(7, g_dpst);
    EXPECT_TRUE(attack_figures.damage.empty());
    EXPECT_TRUE(attack_figures.interval_ms.empty());
    platform::set_fake_clock(T0 + 400);
    // The second line is a spell in every round, so only the kind of the first one varies; the 400
    // ms are counted from that first line.
    line(attack(2, 1, item(SWORD), 'N', 0, 5));
    EXPECT_EQ((std::deque<int>{5}), attack_figures.damage);
    EXPECT_EQ((std::deque<int64_t>{400}), attack_figures.interval_ms);
  }
}

TEST_F(CombatLines, TheSpriteLungesTowardsAMeleeTarget) {
  // The player stands at (5, 5), so a target at (6, 4) gives a step of +1 and -1.
  line(attack(2, 0, item(SWORD), 'N', 0, 7, 1, 6, 4));
  EXPECT_EQ(1, me.lunge_x);
  EXPECT_EQ(-1, me.lunge_y);
  EXPECT_EQ(10, me.lunge_frames);

  // Nothing in this test counts the frames down, so the first lunge is cleared by hand; its 10
  // frames would hide the result of the next lines.
  me.lunge_x = me.lunge_y = 0;
  me.lunge_frames = 0;
  line(attack(2, 0, item(BOW), 'N', 0, 7, 1, 5, 2));
  line(attack(5, 0, item(SWORD), 'N', 0, 7, 1, 5, 2));
  EXPECT_EQ(0, me.lunge_frames) << "no lunge with a bow, nor for an invalid target";
  client_config.set("no_attack_anims", 1);
  line(attack(17, 0, item(SWORD), 'N', 0, 7, 1, 5, 4));
  EXPECT_EQ(0, me.lunge_frames);
}

// Adds the 'D' lines to the same starting state, with the threat events counted apart from the
// others.
class DamageLines : public CombatLines {
 protected:
  // A 'D' line leaving the player `hp`, from attacker 120 "Grim_Reaver" facing `facing`.
  static std::string damage(int amount, int attacker, int miss, int hit_kind, int hp, int attack_type = 0,
                            int facing = 3) {
    // damage(5, 120, 0, 0, 8) gives "D 5 120 0 Grim_Reaver 0 0 8 31 32 33 0 3": amount, attacker,
    // miss, name, hit kind, attack type, health left, then mana, rage and energy, and the facing
    // at the end.
    return sprintf_to_string("D %d %d %d Grim_Reaver %d %d %d 31 32 33 0 %d", amount, attacker, miss, hit_kind,
                             attack_type, hp, facing);
  }
  int markers() const {
    int n = 0;
    for (const MapEvent& e : events) n += e.type == EVENT_THREAT ? 1 : 0;
    return n;
  }
};

TEST_F(DamageLines, AHitPrintsPainsMarksTheAttackerAndRenewsTheMark) {
  // The return value is the damage taken. The expected events are newest first: the hit mark 2 was
  // added first, then the number 28, then the mark 27 for the attacker.
  EXPECT_EQ(5, make_and_display_dmg_msg(damage(5, 120, 0, 0, 8)));
  EXPECT_EQ(Texts{"Hit by Grim Reaver! (5 damage)"}, shown());
  EXPECT_EQ(Kinds{4}, sounds()) << "a man's pain";
  EXPECT_EQ((std::vector<int>{27, 28, 2}), event_types());
  EXPECT_EQ(8, me.hp);
  EXPECT_EQ(31, me.mana);
  EXPECT_EQ(33, me.energy);
  EXPECT_EQ(5, g_dtpst);

  platform::set_fake_clock(T0 + 4000);
  me.gender = 'F';
  // Hit kind 3 changes the wording to a critical hit. The attacker is the same 120, so its mark
  // gets the new time instead of a second mark being added.
  line(damage(2, 120, 0, 3, 6));
  EXPECT_EQ(Texts{"Critical hit by Grim Reaver! (2 damage)"}, shown());
  EXPECT_EQ(Kinds{7}, sounds()) << "a woman's pain";
  EXPECT_EQ(1, markers());
  EXPECT_EQ(T0 + 4000, find_event_type27(120)->created_ms) << "the one mark lives on";
}

TEST_F(DamageLines, DrowningIsToldEvenWithCombatMessagesHidden) {
  show_combat_messages = false;
  // The attacker -3 means drowning. It names no creature, so no threat is marked, and its text
  // ignores the setting that silences the ordinary hit below.
  line(damage(3, -3, 0, 0, 8));
  EXPECT_EQ(Texts{"You are drowning!"}, shown());
  EXPECT_EQ(0, markers()) << "nobody attacks";
  line(damage(3, 120, 0, 0, 5));
  EXPECT_EQ(Texts{}, shown());
}

TEST_F(DamageLines, ADodgeSaysNothingAndStepsAside) {
  // A miss value of 2 is a dodge and returns 0. Facing 7 becomes a step of (-1, 0), and the health
  // and rage in the line are still stored.
  EXPECT_EQ(0, make_and_display_dmg_msg(damage(0, 120, 2, 0, 9, 0, 7)));
  EXPECT_EQ(Texts{}, shown());
  EXPECT_EQ(Kinds{}, sounds());
  EXPECT_EQ(1, markers());
  EXPECT_EQ(-1, me.lunge_x) << "towards the west";
  EXPECT_EQ(0, me.lunge_y);
  EXPECT_EQ(10, me.lunge_frames);
  EXPECT_EQ(9, me.hp);
  EXPECT_EQ(32, me.rage);
}

TEST_F(DamageLines, MissesAndAbsorbedDamage) {
  line(damage(0, 7, 0, 0, 9));
  EXPECT_EQ(Texts{"Grim Reaver attacks and misses!"}, shown());
  EXPECT_EQ(Kinds{1}, sounds());
  // Zero damage is worded by its cause: attack type 4 makes it an absorbed spell, and stone form
  // turns the line that was a plain miss above into absorbed damage, with sound 0 instead of 1.
  // Whether it is told at all depends on the attacker's id, as 7 and 150 show.
  line(damage(0, 7, 0, 0, 9, 4));
  EXPECT_EQ(Texts{"Spell damage from Grim Reaver absorbed!"}, shown());
  EXPECT_EQ(Kinds{}, sounds());
  me.set_health(HN_STONE_FORM, 10);
  line(damage(0, 7, 0, 0, 9));
  EXPECT_EQ(Texts{"Damage from Grim Reaver absorbed!"}, shown());
  EXPECT_EQ(Kinds{0}, sounds());
  line(damage(0, 150, 0, 0, 9));
  EXPECT_EQ(Texts{}, shown()) << "a monster's miss is not told";
}

TEST_F(DamageLines, DeathIsToldAndClearsStatusesAndBonuses) {
  show_combat_messages = false;
  me.set_health(HN_POISONED, 20);
  me.str_bonus = 5;
  // Health 0 in the line makes this a death, which is told although combat messages are off. The
  // poison and the strength bonus are cleared with it.
  EXPECT_EQ(9, make_and_display_dmg_msg(damage(9, 120, 0, 0, 0)));
  EXPECT_EQ(Texts{"You have been killed by Grim Reaver! (9 damage)"}, shown());
  EXPECT_EQ(Kinds{5}, sounds());
  EXPECT_EQ(0, me.get_health(HN_POISONED));
  EXPECT_EQ(0, me.str_bonus);

  // Health below zero counts as death too, and hit kind 2 selects the telefrag wording.
  line(damage(9, 120, 0, 2, -4));
  EXPECT_EQ(Texts{"You have been telefragged by Grim Reaver!"}, shown());
  EXPECT_EQ(Kinds{}, sounds()) << "the telefrag event carries its sound";
  line(damage(9, -3, 0, 0, 0));
  EXPECT_EQ(Texts{"You have drowned!"}, shown());
}

TEST_F(DamageLines, AShortLineDoesNothing) {
  // The first line ends before the name and the second has no number where one is due. Both return
  // 0 and leave no text, event or damage total, whereas a cut 'A' line keeps the bars it has read.
  EXPECT_EQ(0, make_and_display_dmg_msg("D 5 120 0"));
  EXPECT_EQ(0, make_and_display_dmg_msg("D x"));
  EXPECT_EQ(Texts{}, shown());
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(0, g_dtpst);
}

class EventLines : public CombatLines {};

TEST_F(EventLines, OnAContinentTheEventMovesToTheNearestCopy) {
  cmap.set_size(250, 20, false);
  cmap.type = CONTINENT;
  // On a map 250 wide that wraps round, 248 is also -2, which is much closer to the player near
  // the west edge; the target 249 becomes -1 in the same way. In the second line the event stays
  // at 3 and only its target 248 moves to -2.
  line("E 150 248 5 2 0 249 6 1");
  ASSERT_EQ(1u, events.size());
  EXPECT_EQ(-2, events.front().x);
  EXPECT_EQ(-1, events.front().target_x);
  line("E 150 3 5 2 0 248 6 1");
  EXPECT_EQ(-2, events.front().target_x) << "the target follows the event across the seam";
}

TEST_F(EventLines, MissilesSoundsAndWhatIsIgnored) {
  // The fields are owner, cell, type, subtype, target cell and level. Type 6 is a missile, and
  // owner 0 is the player. Only the player's own subtype 1 goes without a new missile; the event
  // itself is still kept.
  line("E 0 6 5 6 1 8 5 1");
  EXPECT_EQ(1u, events.size());
  EXPECT_TRUE(missiles.empty()) << "the player's own arrow is already drawn";
  EXPECT_EQ(Kinds{}, sounds());
  line("E 0 6 5 6 2 8 5 1");
  EXPECT_EQ(1u, missiles.size());
  EXPECT_EQ(Kinds{14}, sounds()) << "a fireball";
  line("E 150 6 5 6 1 8 5 1");
  EXPECT_EQ(2u, missiles.size());

  line("E 150 6 5 2 0 -1 -1 1");
  line("E 0 6 5 2 0 -1 -1 1");
  line("E 0 6 5 2 1 -1 -1 1");
  line("E 150 6 5 2 2 -1 -1 1");
  EXPECT_EQ((Kinds{0, 0}), sounds()) << "others' hits, and the player's own of subtype 1";
  line("E 150 7 5 5 0 -1 -1 1");
  EXPECT_EQ(Kinds{9}, sounds());
  EXPECT_EQ(Texts{"EARTHQUAKE!"}, shown());
  // The cell (19, 19) is far from the player. Type 3 plays there all the same, while type 17 on
  // the same cell stays silent.
  line("E 150 19 19 3 0 -1 -1 1");
  EXPECT_EQ(Kinds{1}, sounds()) << "a miss is played however far";
  line("E 150 19 19 17 0 -1 -1 1");
  EXPECT_EQ(Kinds{}, sounds()) << "a block out of earshot";

  // Each of the next five lines departs in one respect from a line accepted above, so a changed
  // count points to one missing check.
  const size_t before = events.size();
  line("E 150 6 5 29 0 -1 -1 1");
  line("E 150 6 5 -1 0 -1 -1 1");
  line("E 150 6 5 2 0 -1 -1 2");
  line("E 150 6 5 2 0 -1");
  line("E 150 99999 5 2 0 -1 -1 1");
  EXPECT_EQ(before, events.size()) << "unknown types, another level, a short line, no cell";
}

TEST_F(EventLines, CancellingRemovesOnlyAMatchingEvent) {
  // The event is at (6, 5) with the target (7, 7), and the cancelling lines name the target cell.
  // Their fields are level, cell, type and subtype: the first try has the wrong subtype, the
  // second the wrong level, and the third lacks the subtype.
  line("E 150 6 5 20 3 7 7 1");
  line("e 1 7 7 20 4");
  line("e 2 7 7 20 3");
  line("e 1 7 7 20");
  ASSERT_EQ(1u, events.size()) << "nothing matched";
  line("e 1 7 7 20 3");
  EXPECT_TRUE(events.empty());
}

}  // namespace
