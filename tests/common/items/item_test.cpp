/*
 * Checks the Item value itself: how its code, ext and name fields are set, written as text or in
 * compact form, read back, compared and combined. The text form is hexadecimal code, ext and name
 * joined by dots, and reading it must give back an equal item. One reading rule complicates this:
 * a weapon of material 1, 2 or 4 written without an ext gains a high material bit, so the writer
 * puts an explicit 0 there for such weapons. Equality uses all three fields, while ordering leaves
 * out the name.
 */
#include "common/items/item.h"

#include <gtest/gtest.h>

#include <map>

#include "common/items/item_queries.h"
#include "item_fixture.h"

namespace {

// Fills the fields as given, with unsigned words so that patterns with the top bit set can be
// written plainly, and without setName's character replacement.
Item make(uint32_t code, uint32_t ext = 0, const std::string& name = "") {
  Item item;
  item.code = code;
  item.ext = ext;
  item.name = name;
  return item;
}

// Values too wide for a field are cut or capped: base 0x1ABC keeps ABC, kind 0x12 keeps 2, and
// modifier 300 becomes 127. setModifier covers bits 20-26 only, so modifier 5 turns 0xFFFFFFFF
// into 0xF85FFFFF with the curse bit 27 still set.
TEST(ItemBits, SettersWriteOnlyTheirField) {
  struct Case {
    const char* what;
    // A lambda without captures converts to this plain function pointer, so each row can carry its
    // own setter call.
    void (*apply)(Item&);
    uint32_t code, ext;
  };
  // Start from all bits set so that any stray write shows.
  const Case cases[] = {
      {"base", [](Item& i) { i.setBaseCode(0x1ABC); }, 0xFFFFFABC, 0xFFFFFFFF},
      {"material", [](Item& i) { i.setMaterial(0x35); }, 0xFFFF5FFF, 0xFFFFFFF3},
      {"kind", [](Item& i) { i.setMP(0x12); }, 0xFFF2FFFF, 0xFFFFFFFF},
      {"modifier", [](Item& i) { i.setModifier(5); }, 0xF85FFFFF, 0xFFFFFFFF},
      {"modifier capped", [](Item& i) { i.setModifier(300); }, 0xFFFFFFFF, 0xFFFFFFFF},
      {"modifier negative", [](Item& i) { i.setModifier(-4); }, 0xF80FFFFF, 0xFFFFFFFF},
      {"super material", [](Item& i) { i.setSuperMat(SMAT_MRS); }, 0xFFFFFFFF, 0xFFFFFF2F},
      {"super material cleared", [](Item& i) { i.unsetSuperMat(); }, 0xFFFFFFFF, 0xFFFFFF0F},
      {"dye", [](Item& i) { i.set_dye(0x1234); }, 0xFFFFFFFF, 0xFFF234FF},
      {"copy flags", [](Item& i) { i.copyFlags(make(0x48000000)); }, 0x4FFFFFFF, 0xFFFFFFFF},
      {"from ints", [](Item& i) { i.setFromInts(7, 9); }, 7, 9},
  };
  for (const Case& c : cases) {
    Item item = make(0xFFFFFFFF, 0xFFFFFFFF, "kept");
    c.apply(item);
    EXPECT_EQ(item.code, c.code) << c.what;
    EXPECT_EQ(item.ext, c.ext) << c.what;
    EXPECT_EQ(item.name, "kept") << c.what;
  }
}

TEST(ItemBits, MaterialSplitsOverBothWordsAndReadsBack) {
  Item item(0x100);
  item.setMaterial(0x35);
  EXPECT_EQ(item.code, 0x5100u);
  EXPECT_EQ(item.ext, 3u);
  EXPECT_EQ(get_material(item), 0x35);
}

TEST(ItemBits, BumpModifierStopsAt127) {
  Item item(0x100);
  item.setModifier(126);
  item.bumpModifier();
  EXPECT_EQ(get_modifier(item), 127);
  // 127 fills the seven modifier bits. One more would be 0x80 << 20, which is the curse bit, so
  // the bump has to stop here.
  item.bumpModifier();
  EXPECT_EQ(get_modifier(item), 127);
  EXPECT_FALSE(is_cursed(item));
}

// Code words 0 and -1 are the invalid ones tried; a lone flag bit over base 0 still counts as
// valid.
TEST(ItemBits, ValidityAndAccessors) {
  EXPECT_FALSE(Item().isValid());
  EXPECT_FALSE(Item(-1).isValid());
  EXPECT_TRUE(Item(0x80000000).isValid());
  Item item(-2, -3);
  EXPECT_EQ(item.intVal(), -2);
  EXPECT_EQ(item.get_ext(), -3);
  // The super material is returned in place at bits 4-7 and not shifted down, so this is 0xF0.
  EXPECT_EQ(item.getSuperMat(), 0xF0 & -3);
}

// Padding widens only the code, to eight digits. A zero ext is left out, but a name needs its
// place kept, hence the two dots in a row. Spaces in a name are written as underscores.
TEST(ItemText, WritesEveryShape) {
  struct Case {
    Item item;
    bool padded;
    const char* text;
  };
  const Case cases[] = {
      {Item(), false, "0"},
      {Item(), true, "00000000"},
      {Item(0x1234), false, "1234"},
      {Item(0x1234), true, "00001234"},
      {Item(0x1234, 5), false, "1234.5"},
      {make(0x1234, 0, "Old Sword"), false, "1234..Old_Sword"},
      {make(0x1234, 5, "Old_Sword"), false, "1234.5.Old_Sword"},
      {make(0x1234, 5, "Old_Sword"), true, "00001234.5.Old_Sword"},
      {make(0xFFFFFFFF, 0xABCDEF01), false, "ffffffff.abcdef01"},
      {make(0, 0, "x"), false, "0..x"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.item.str(c.padded), c.text) << c.text;
}

// Missing parts read as 0 or empty, text that is not hexadecimal reads as 0, and whatever follows
// a third dot is ignored.
TEST(ItemText, ReadsEveryShape) {
  struct Case {
    const char* text;
    uint32_t code, ext;
    const char* name;
  };
  const Case cases[] = {
      {"", 0, 0, ""},
      {"0", 0, 0, ""},
      {"1234", 0x1234, 0, ""},
      {"00001234", 0x1234, 0, ""},
      {"1234.5", 0x1234, 5, ""},
      {"1234..Old_Sword", 0x1234, 0, "Old_Sword"},
      {"1234.5.Old_Sword", 0x1234, 5, "Old_Sword"},
      {"1234.5.a.b", 0x1234, 5, "a"},
      {"1234.", 0x1234, 0, ""},
      {"1234...", 0x1234, 0, ""},
      {"FFFFFFFF", 0xFFFFFFFF, 0, ""},
      {"ffffffff.ffffffff", 0xFFFFFFFF, 0xFFFFFFFF, ""},
      {"zz.qq.n", 0, 0, "n"},
  };
  for (const Case& c : cases) {
    // Starting from an item with all three fields filled shows that reading replaces each of them,
    // even for empty text.
    Item item("77.77.stale");
    item.setFromStr(c.text);
    EXPECT_EQ(item.code, c.code) << c.text;
    EXPECT_EQ(item.ext, c.ext) << c.text;
    EXPECT_EQ(item.name, c.name) << c.text;
  }
  EXPECT_FALSE(Item(std::string("ffffffff")).isValid());
}

// Covers the top bit in either word, which a signed parse could lose. The names use underscores
// because a space would come back as one and no longer compare equal.
TEST(ItemText, RoundTripsWhateverTheBits) {
  const Item items[] = {
      make(0), make(0x80000000), make(0xFFFFFFFF), make(0x7FFFFFFF, 0x80000000),
      make(0x12345678, 0, "Old_Sword"), make(0xF8000001, 0xFFF, "n"), make(0x0401, 0x7, "A_b_c"),
  };
  for (const Item& item : items) {
    Item back(item.str());
    EXPECT_EQ(back, item) << item.str();
    Item padded(item.str(true));
    EXPECT_EQ(padded, item) << item.str(true);
  }
}

TEST(ItemText, OuterNameCannotBreakTheTextForm) {
  Item item(0x1234);
  item.setName("Mr. Sword\r\n\x05\x1b\x7f end");
  // The dot, the spaces and the control characters each become one underscore. A dot left in would
  // end the name at "Mr" when the text is read back.
  EXPECT_EQ(item.name, "Mr__Sword______end");
  Item back(item.str());
  EXPECT_EQ(back, item);
}

class ItemWeaponFix : public ItemDefsTest {};

// The added ext bit is worth 16 in the material. It needs a defined weapon, one of the three
// materials and no ext in the text; flags and a name change nothing.
TEST_F(ItemWeaponFix, WeaponMaterialsOneTwoFourGainTheHighBit) {
  // The rows rest on these two types, so the test stops here if the definitions differ.
  ASSERT_EQ(wl.get_type(Item(0x10)), 'W');
  ASSERT_EQ(wl.get_type(Item(0x30)), 'h');
  struct Case {
    const char* text;
    uint32_t ext;
  };
  const Case cases[] = {
      {"1010", 1},        // weapon, material 1 -> 17
      {"2010", 1},        // material 2 -> 18
      {"4010", 1},        // material 4 -> 20
      {"80004010", 1},    // flags do not matter
      {"4010..Named", 1}, // nor does a name
      {"3010", 0},        // material 3 is left alone
      {"1010.2", 2},      // an extension is kept as written
      {"2030", 0},        // not a weapon
      {"2fff", 0},        // not defined
  };
  for (const Case& c : cases) EXPECT_EQ(Item(std::string(c.text)).ext, c.ext) << c.text;
  Item fixed(std::string("2010"));
  EXPECT_EQ(get_material(fixed), 18);
  // An extension written as 0 (or left empty only by older writers) decides.
  EXPECT_EQ(Item(std::string("1010.0")).ext, 0u);
  EXPECT_EQ(Item(std::string("1010.0.Named")).ext, 0u);
  EXPECT_EQ(Item(std::string("1010.")).ext, 1u);
}

// Without the written 0, the text 311010 would read back with material 17 instead of 1. The helmet
// shows that other items round-trip without it.
TEST_F(ItemWeaponFix, WeaponsOfMaterialOneTwoFourRoundTrip) {
  // A steel, iron or brass weapon made today keeps its material through its text form.
  const Item steel_sword = make_code(0x10, MAT_STEEL, MP_WEAPON_BONUS, 3);
  EXPECT_EQ(steel_sword.str(), "311010.0");
  EXPECT_EQ(steel_sword.str(true), "00311010.0");
  Item named = make_code(0x10, MAT_BRASS, 0, 0);
  named.setName("Old Sword");
  EXPECT_EQ(named.str(), "4010.0.Old_Sword");
  const Item items[] = {steel_sword, make_code(0x10, MAT_IRON, 0, 0), named,
                        make_code(0x10, MAT_RUNED, 0, 0), make_code(0x30, MAT_IRON, 0, 0)};
  for (const Item& item : items) {
    EXPECT_EQ(Item(item.str()), item) << item.str();
    EXPECT_EQ(Item(item.str(true)), item) << item.str(true);
    EXPECT_EQ(get_material(Item(item.str())), get_material(item)) << item.str();
  }
  // Only weapons need it: an iron helmet is written as before.
  EXPECT_EQ(make_code(0x30, MAT_IRON, 0, 0).str(), "2030");
}

// The compact form takes the ext as it stands, so iron stays material 2 even on a weapon.
TEST_F(ItemWeaponFix, CompactFormSkipsTheFix) {
  Item item = Item::from_compact_str(Item::compact_str(Item(0x2010)));
  EXPECT_EQ(item.ext, 0u);
}

// Numbers are written in base 222, highest digit first, with '!' (33) as digit 0. So 221 is the
// single byte 254, and 222 becomes digits 1 and 0, a quote and '!'. An escape byte comes before
// ext and before the name, and two in a row mean that ext is 0.
TEST(ItemCompact, WritesFieldsWithEscapes) {
  const std::string esc(1, '\x1b');
  EXPECT_EQ(Item::compact_str(Item()), "!");
  EXPECT_EQ(Item::compact_str(Item(221)), "\xfe");
  EXPECT_EQ(Item::compact_str(Item(222, 1)), "\"!" + esc + "\"");
  EXPECT_EQ(Item::compact_str(make(5, 0, "Old_Sword")), "&" + esc + esc + "Old_Sword");
  EXPECT_EQ(Item::compact_str(make(5, 2, "N")), "&" + esc + "#" + esc + "N");
  // The code word -1 has a byte of its own, below 33 and so distinct from any digit.
  EXPECT_EQ(Item::compact_str(Item(-1)), "\x1f");
}

// 0xFFFFFFFE is the largest code that goes through the ordinary digits and needs five of them.
TEST(ItemCompact, RoundTrips) {
  const Item items[] = {
      make(0), make(0x1234), make(0xFFFFFFFF), make(0x80000000), make(0x80000001, 0xFFFFFFFF),
      make(0x1234, 0, "Old_Sword"), make(0x1234, 0x12345, "n"), make(0xFFFFFFFE, 0, "x"),
  };
  for (const Item& item : items) EXPECT_EQ(Item::from_compact_str(Item::compact_str(item)), item) << item.str();
}

// A plain integer equals an item only if the item has ext 0 and no name, whichever side the
// integer is on.
TEST(ItemCompare, EqualityUsesAllThreeFields) {
  EXPECT_TRUE(Item(5) == 5);
  EXPECT_TRUE(5 == Item(5));
  EXPECT_FALSE(Item(5, 1) == 5);
  EXPECT_FALSE(make(5, 0, "n") == 5);
  EXPECT_TRUE(Item(5) != 0);
  EXPECT_TRUE(0 != Item(5));
  EXPECT_TRUE(Item(5, 1) != 5);
  EXPECT_EQ(Item(5, 1), Item(5, 1));
  EXPECT_NE(make(5, 0, "a"), make(5, 0, "b"));
  EXPECT_NE(Item(5), put_in_bank(Item(5)));
  EXPECT_NE(Item(5), Item(5, 1));
  EXPECT_TRUE(Item(-1) == -1);
}

// Both words compare as signed numbers, so a set top bit sorts first, in ext as well as in code.
TEST(ItemCompare, OrderIsSignedExtThenCode) {
  struct Case {
    Item a, b;
    bool less;
  };
  const Case cases[] = {
      {Item(1), Item(2), true},
      {Item(2), Item(1), false},
      {Item(0x80000000), Item(0), true},   // signed: the unidentified bit sorts first
      {Item(0), Item(0x7FFFFFFF), true},
      {Item(0x100, 1), Item(0x1, 2), true},  // ext decides before code
      {Item(0x1, 0x80000000), Item(0x100, 0), true},
      {make(5, 0, "a"), make(5, 0, "b"), false},
      {make(5, 0, "b"), make(5, 0, "a"), false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.a < c.b, c.less) << c.a.str() << " < " << c.b.str();

  std::map<Item, int> by_item;
  by_item[make(5, 0, "a")] = 1;
  // The two items are unequal under == but equivalent under <, so this overwrites the value 1 and
  // the map keeps the key named "a".
  by_item[make(5, 0, "b")] = 2;  // same key: names play no part
  EXPECT_EQ(by_item.size(), 1u);
}

// Code and ext are combined separately: 0x00F0 | 0x0F0F is 0x0FFF, while the & of these operands
// leaves no bit in either word.
TEST(ItemCompare, BitwiseCombinationsKeepTheLeftName) {
  Item a = make(0x00F0, 0x0F, "left");
  Item b = make(0x0F0F, 0xF0, "right");
  Item o = a | b;
  EXPECT_EQ(o.code, 0x0FFFu);
  EXPECT_EQ(o.ext, 0xFFu);
  EXPECT_EQ(o.name, "left");
  Item n = a & b;
  EXPECT_EQ(n.code, 0u);
  EXPECT_EQ(n.ext, 0u);
  EXPECT_EQ(n.name, "left");
}

TEST(ItemAssign, FromIntAndText) {
  Item item = make(1, 2, "n");
  // Assigning an integer also clears the old ext and name, as the comparison with Item(0x55)
  // shows.
  Item r = (item = 0x55);
  EXPECT_EQ(item, Item(0x55));
  EXPECT_EQ(r, item);
  item = std::string("1234.5.N");
  EXPECT_EQ(item, make(0x1234, 5, "N"));
}

}  // namespace
