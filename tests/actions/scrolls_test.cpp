// Scrolls and books on the bundled town: a failed cast still spends its scroll, a spellbook
// teaches, the curse and identity scrolls, the avatar scroll that gives the old look back
// once, the skill-transfer scroll and an ordinary book.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/data/spells.h"
#include "tests/actions/item_use_fixture.h"
#include "world/creatures/health.h"

namespace {

constexpr int SPELL_SCROLL = 0x11e, IDENTIFY_SCROLL = 0x13c, REMOVE_CURSE_SCROLL = 0x514, IDENTIFY_ALL_SCROLL = 0x513,
              SKILL_TRANSFER_SCROLL = 0x80a;
constexpr int MINOR_HEAL = 2;
constexpr int STEALTH = 23;  // dat/common.cfg

Item cursed(int base) { return Item(static_cast<int32_t>(base | ITEM_BIT_CURSED)); }
Item hidden_curse(int base) { return Item(static_cast<int32_t>(base | ITEM_BIT_CURSED | ITEM_BIT_BLESSED)); }
Item blessed(int base) { return Item(static_cast<int32_t>(base | ITEM_BIT_BLESSED)); }

bool has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class Scrolls : public ItemUseTest {
 protected:
  SavedGlobal<std::vector<spell_struct>> spell_rows_{spells.rows};
};

// A spell scroll whose cast goes nowhere is used up all the same; a spellbook that teaches
// shows the magic and goes.
TEST_F(Scrolls, SpellScrollsAndSpellbooks) {
  const Item scroll = make_code(SPELL_SCROLL, 0, 0, 99);  // no such spell
  hold(scroll);
  EXPECT_EQ(0, use_on_self(scroll));
  EXPECT_EQ(0, held(scroll));

  spells.rows[MINOR_HEAL].classes = {anna().cls};
  spells.rows[MINOR_HEAL].req.clear();
  const Item book = make_code(SPELLBOOK, 0, 0, MINOR_HEAL);
  hold(book);
  EXPECT_EQ(0, use_on_self(book));
  const std::vector<std::string> got = replies();
  EXPECT_TRUE(std::any_of(got.begin(), got.end(), [](const std::string& l) { return l.rfind("J ", 0) == 0; }));
  EXPECT_EQ(0, held(book));
  EXPECT_TRUE(anna().has_spell(MINOR_HEAL));
}

// The cursed identify scroll names a made-up item to the party and changes nothing on the
// ground; the plain one identifies, keeping itself for an item already known.
TEST_F(Scrolls, IdentifyScrolls) {
  const Item unknown(static_cast<int32_t>(SHORT_SWORD | ITEM_BIT_UNIDENTIFIED));
  town().add_item(X + 1, Y, 1, unknown, true, 0, "");
  hold(cursed(IDENTIFY_SCROLL));
  EXPECT_EQ(0, use(cursed(IDENTIFY_SCROLL), X + 1, Y, 1));
  const std::vector<std::string> got = messages();
  ASSERT_EQ(1u, got.size());
  EXPECT_EQ(0u, got[0].find("M Item identified: "));
  EXPECT_EQ(unknown, town().get_item_code(X + 1, Y));
  EXPECT_EQ(0, held(cursed(IDENTIFY_SCROLL)));

  hold(Item(IDENTIFY_SCROLL), 2);
  EXPECT_EQ(0, use(Item(IDENTIFY_SCROLL), X + 1, Y, 1));
  Item known = unknown;
  identify(known);
  EXPECT_EQ(known, town().get_item_code(X + 1, Y));
  EXPECT_EQ(std::vector<std::string>{"M Item identified: " + wl.get_full_name(known) + "!"}, messages());
  EXPECT_EQ(0, use(Item(IDENTIFY_SCROLL), X + 1, Y, 1));
  EXPECT_EQ(std::vector<std::string>{"M That item is not unidentified! (" + wl.get_full_name(known) + ")"}, messages());
  EXPECT_EQ(1, held(Item(IDENTIFY_SCROLL)));
  EXPECT_EQ(0, use(Item(IDENTIFY_SCROLL), X - 1, Y, 1));
  EXPECT_EQ(std::vector<std::string>{"M Identify which item?"}, messages());
  EXPECT_EQ(1, held(Item(IDENTIFY_SCROLL)));
}

// The remove-curse scroll lifts the curses it can see: hidden ones only when blessed.
TEST_F(Scrolls, RemoveCurse) {
  for (const bool blessing : {false, true}) {
    SCOPED_TRACE(blessing);
    player_inventories[0].clear();
    hold(cursed(DAGGER));
    hold(cursed(BUCKLER));
    hold(hidden_curse(PLAIN_RING));
    const Item scroll = blessing ? blessed(REMOVE_CURSE_SCROLL) : Item(REMOVE_CURSE_SCROLL);
    hold(scroll);
    EXPECT_EQ(0, use_on_self(scroll));
    const int count = blessing ? 3 : 2;
    const std::vector<std::string> got = replies();
    // The checksum is the pack's before the scroll went.
    EXPECT_EQ(1, std::count_if(got.begin(), got.end(), [&](const std::string& l) {
                return l.rfind("l u ", 0) == 0 && l.substr(l.size() - 2) == (blessing ? " 1" : " 0");
              }));
    EXPECT_TRUE(has(got, "M " + std::to_string(count) + " item(s) uncursed!"));
    EXPECT_EQ(1, held(Item(DAGGER)));
    EXPECT_EQ(1, held(Item(BUCKLER)));
    EXPECT_EQ(blessing ? 1 : 0, held(Item(PLAIN_RING)));
    EXPECT_EQ(0, held(scroll));
  }
}

// Identify-all with nothing to identify still reports and spends the scroll.
TEST_F(Scrolls, IdentifyAllWithNothingToIdentify) {
  hold(Item(IDENTIFY_ALL_SCROLL));
  EXPECT_EQ(0, use_on_self(Item(IDENTIFY_ALL_SCROLL)));
  EXPECT_EQ(std::vector<std::string>{"M 0 item(s) identified!"}, messages());
  EXPECT_EQ(0, held(Item(IDENTIFY_ALL_SCROLL)));
}

// Identify-all makes every carried unknown item known, banked ones aside; a blessed scroll
// also shows their curses, a plain one leaves them hidden.
TEST_F(Scrolls, IdentifyAllShowsCursesOnlyWhenBlessed) {
  for (const bool blessing : {false, true}) {
    SCOPED_TRACE(blessing);
    player_inventories[0].clear();
    const Item unknown_cursed(static_cast<int32_t>(DAGGER | ITEM_BIT_UNIDENTIFIED | ITEM_BIT_CURSED | ITEM_BIT_BLESSED));
    const Item unknown(static_cast<int32_t>(BUCKLER | ITEM_BIT_UNIDENTIFIED));
    const Item banked(static_cast<int32_t>(PLAIN_RING | ITEM_BIT_UNIDENTIFIED | ITEM_BIT_BANK));
    hold(unknown_cursed);
    hold(unknown, 3);
    hold(banked);
    const Item scroll = blessing ? blessed(IDENTIFY_ALL_SCROLL) : Item(IDENTIFY_ALL_SCROLL);
    hold(scroll);
    EXPECT_EQ(0, use_on_self(scroll));
    const std::vector<std::string> got = replies();
    EXPECT_TRUE(has(got, "M 2 item(s) identified!"));
    EXPECT_EQ(1, std::count_if(got.begin(), got.end(), [](const std::string& l) { return l.rfind("l i ", 0) == 0; }));
    Item dagger = unknown_cursed, buckler = unknown;
    identify(dagger);
    identify(buckler);
    if (blessing) show_curse(dagger);
    EXPECT_EQ(1, held(dagger));
    EXPECT_EQ(3, held(buckler));
    EXPECT_EQ(1, held(banked));
    EXPECT_EQ(blessing, !curse_is_hidden(dagger));
  }
}

// A reversible avatar scroll gives the old look's scroll back, but only while the player
// holds none of it.
TEST_F(Scrolls, AReversibleAvatarScrollGivesTheOldLookBackOnce) {
  const int old_look = anna().code;
  Item scroll = get_scroll_from_avatar(old_look + 1);
  ASSERT_NE(0, get_modifier(scroll) & 16);
  hold(scroll, 2);
  EXPECT_EQ(0, use_on_self(scroll));
  EXPECT_EQ(old_look + 1, anna().code);
  const Item old_scroll = get_scroll_from_avatar(old_look);
  EXPECT_EQ(1, held(old_scroll));
  EXPECT_EQ(0, use_on_self(scroll));
  EXPECT_EQ(1, held(old_scroll)) << "he holds it already";
}

// A skill-transfer scroll charged at 40 raises a lower skill to exactly 40 and refuses a
// higher one.
TEST_F(Scrolls, SkillTransfer) {
  const Item scroll(static_cast<int32_t>(SKILL_TRANSFER_SCROLL | (40u << 12) | (STEALTH << 20)));
  ASSERT_EQ(STEALTH, get_modifier(scroll));
  hold(scroll, 2);
  anna().set_skill(STEALTH, 55);
  EXPECT_EQ(0, use_on_self(scroll));
  EXPECT_EQ(1u, messages().size());
  EXPECT_EQ(55.0f, anna().get_raw_skill(STEALTH));
  anna().set_skill(STEALTH, 30);
  EXPECT_EQ(0, use_on_self(scroll));
  EXPECT_TRUE(has(replies(), "S 23 40.000"));
  EXPECT_EQ(40.0f, anna().get_raw_skill(STEALTH));
  EXPECT_EQ(1, held(scroll));
  const Item empty(static_cast<int32_t>(SKILL_TRANSFER_SCROLL | (STEALTH << 20)));
  hold(empty);
  EXPECT_EQ(0, use_on_self(empty));
  EXPECT_EQ(std::vector<std::string>{"M That scroll has no charge! Have you charged your scroll with /transferskill ?"},
            messages());
}

// An ordinary book opens its text window.
TEST_F(Scrolls, ABookIsRead) {
  hold(Item(BOOK));
  EXPECT_EQ(0, use_on_self(Item(BOOK)));
  const std::vector<std::string> got = replies();
  EXPECT_TRUE(std::any_of(got.begin(), got.end(), [](const std::string& l) { return l.rfind("q", 0) == 0; }));
  EXPECT_EQ(1, held(Item(BOOK)));
}

}  // namespace
