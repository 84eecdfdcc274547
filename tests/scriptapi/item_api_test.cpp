/*
 * Pins down how scripts see items: building, copying, comparing and combining them, the functions
 * on item codes, the argument checks, and the assignment of a whole definition store. Most tests
 * send a chunk to the fixture's Lua state and compare the text that comes back, where a failure is
 * a text as well, so wrong calls sit in tables like right ones. Where text cannot show the point,
 * such as who frees an item, whether it is constant or whether a definition is shared, the test
 * passes C++ pointers through tolua and checks the objects directly.
 */
#include <gtest/gtest.h>

#include <tolua++.h>

#include <memory>
#include <string>
#include <vector>

#include "common/items/item.h"
#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "tests/scriptapi/script_api_fixture.h"

namespace {

class ItemApi : public ScriptApi {};

TEST_F(ItemApi, ScriptsBuildCopyAndCompareItems) {
  // Numbers become a signed 32-bit code: 0x80000012 is 2147483666, and less 4294967296 that is
  // -2147483630. Fractions are cut toward zero, so -2.9 gives -2. Called with a dot, new and
  // new_local need the class as first argument, which the colon supplies; Item.new() fails for
  // lack of it. Neither 0 nor -1 is a valid item.
  const struct {
    const char* expr;
    const char* value;
  } cases[] = {
      {"Item() == Item(0), Item():isValid(), Item(0):isValid(), Item(-1):isValid(), Item(5):isValid()",
       "true,false,false,false,true"},
      {"Item.new_local(Item):intVal(), Item.new_local(Item, 7):intVal(), Item:new_local(Item(9)):intVal()", "0,7,9"},
      {"Item.new()", "error: t:1: error in function 'new'.\n     argument #1 is '[no object]'; 'Item' expected.\n"},
      {"Item(18):str(), Item(18):str(true)", "12,00000012"},
      {"Item(0x80000012):intVal(), Item(0xffffffff):intVal(), Item(2.9):intVal(), Item(-2.9):intVal()",
       "-2147483630,-1,2,-2"},
      {"Item('12'):intVal()", "12"},  // a number given as text passes a number check
      {"Item(1) == Item(1), Item(1) == Item(2), Item(1) ~= Item(1), Item(1) != Item(2)", "true,false,false,true"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.value, eval(c.expr)) << c.expr;

  // The text form is the code in hex, the second word and the name, with dots between: 18 and 5
  // give 12.5.old_sword, and a second word of 0 is left empty. setFromInts leaves the name alone,
  // so b keeps it. Changing b does not touch a, and b differs from d by name alone, so names take
  // part in equality.
  EXPECT_EQ("old sword,12.5.old_sword,12..old_sword,true,false",
            run("local a = Item(18)\n"
                "a:setFromInts(18, 5)\n"
                "local echoed = a:setName('old sword')\n"
                "local b = Item(a)\n"  // a copy
                "b:setFromInts(18, 0)\n"
                "local c = Item(b)\n"
                "local d = Item(b) d:setName('new sword')\n"
                "return echoed, a:str(), b:str(), b == c, b == d"));
  // setModifier stops at 127, and a bump from there stays at 127. A material wider than four bits
  // is split: for 0x35 the low digit 5 sits in bits 12 to 15 of the code, and get_material puts
  // both digits together again.
  EXPECT_EQ("127,127,160,0,5,0x35", run("local a = Item(1)\n"
                                        "a:setModifier(200)\n"
                                        "local m1 = get_modifier(a)\n"
                                        "a:bumpModifier()\n"
                                        "local b = Item(1) b:setSuperMat(SMAT_NVS)\n"
                                        "local s = b:getSuperMat() b:unsetSuperMat()\n"
                                        "local c = Item(1) c:setMaterial(0x35)\n"
                                        "return m1, get_modifier(a), s, b:getSuperMat(), (c:intVal() >> 12) & 0xf,\n"
                                        "  string.format('0x%x', get_material(c))"));
  // The code part is read as hex: 0x1234 is 4660.
  EXPECT_EQ("1234..Old_Sword,4660", run("local a = Item()\n"
                                        "a:setFromStr('1234..Old_Sword')\n"
                                        "return a:str(), a:intVal()"));
  // Flags come from the other item, nothing else.
  EXPECT_EQ("true,false,4660", run("local a = Item(0x1234)\n"
                                   "local b = make_code(1, 0, 0, 0) set_as_cursed(b)\n"
                                   "a:copyFlags(b)\n"
                                   "return is_cursed(a), is_cursed(Item(0x1234)), get_base_code(a) | 0x1000"));
}

// Items made by the class call or new_local are the script's and collected; one made with new
// is never freed (ASan would report the use below, or a double delete, if it were).
TEST_F(ItemApi, NewItemsOutliveTheScriptsReferences) {
  // Covers the three ways to call new: with a number, with an item to copy, and with the class
  // alone, which gives code 0. The table is a global so that the loop below can fetch the pointers
  // from C++.
  ASSERT_EQ("", run("kept = {Item:new(7), Item:new(Item(8)), Item.new(Item)}"));
  std::vector<Item*> kept;
  for (int i = 1; i <= 3; ++i) {
    lua_getglobal(script.L, "kept");
    lua_rawgeti(script.L, -1, i);
    kept.push_back(static_cast<Item*>(tolua_tousertype(script.L, -1, nullptr)));
    // Drops both the item and the table, so the stack is level again for the next round.
    lua_pop(script.L, 2);
    ASSERT_NE(nullptr, kept.back());
  }
  // Clears the script's last references, then makes 100 items that may be collected. The second
  // collection matters because Lua runs a userdata's finalizer in one cycle and frees its memory
  // in a later one.
  EXPECT_EQ("", run("kept = nil for i = 1, 100 do local a = Item(i) end collectgarbage() collectgarbage()"));
  EXPECT_EQ(7, kept[0]->intVal());
  EXPECT_EQ(8, kept[1]->intVal());
  EXPECT_EQ(0, kept[2]->intVal());
  // The script does not free what new made, so ownership ends here, with the test.
  for (Item* item : kept) delete item;
}

TEST_F(ItemApi, BitwiseOperatorsBetweenItems) {
  // Both words are combined; the name is the left Item's.
  EXPECT_EQ("11.3.a,0..a,1.1", run("local a = Item(0x10) a:setFromInts(0x10, 0x2) a:setName('a')\n"
                                  "local b = Item(0x01) b:setFromInts(0x01, 0x1)\n"
                                  "return (a | b):str(), (a & b):str(), (b | Item()):str()"));
  // Both operands must be items: a plain number is refused on either side. The unary ~ has no item
  // version, so the message is Lua's own.
  EXPECT_TRUE(has(eval("Item(3) | 1"), "error in function 'operator|'.")) << eval("Item(3) | 1");
  EXPECT_TRUE(has(eval("1 & Item(3)"), "error in function 'operator&'."));
  EXPECT_TRUE(has(eval("~Item(3)"), "attempt to perform bitwise operation on a userdata value"));
}

TEST_F(ItemApi, WrongArgumentsAndNilObjects) {
  // Covers missing, surplus and mistyped arguments as well as nil objects. A nil in the object's
  // place has its own "invalid 'self'" message, while a nil argument gets the general one. The
  // comparison is called by its table name because Lua's == does not consult a metamethod when the
  // operand types differ, so the wrong argument would not arrive.
  const struct {
    const char* chunk;
    const char* error;
  } cases[] = {
      {"Item('x')", "error in function 'new'."},
      {"Item.new(1, 2)", "error in function 'new'."},
      {"Item(1):setName()", "error in function 'setName'."},
      {"Item(1):setBaseCode(nil)", "error in function 'setBaseCode'."},
      {"return Item['.eq'](Item(1), 1)", "error in function '.eq'."},
      {"Item.intVal(nil)", "invalid 'self' in function 'intVal'"},
      {"return Item['.eq'](nil, Item(1))", "invalid 'self' in function 'operator=='"},
      {"is_cursed(nil)", "error in function 'is_cursed'."},
      {"make_code(1, 2, 3)", "error in function 'make_code'."},
      {"make_code(1, 2, 3, 4, 5)", "error in function 'make_code'."},
      {"identify(5)", "error in function 'identify'."},
      {"make_treasure_map(nil)", "error in function 'make_treasure_map'."},
  };
  for (const auto& c : cases) {
    const std::string result = run(c.chunk);
    EXPECT_TRUE(has(result, c.error)) << c.chunk << " gave " << result;
  }
  // A constant Item is accepted where a const Item is asked for, refused where an Item is.
  Item fixed(0x12);
  // The type name given here is what makes the item constant for scripts. Only its address is
  // pushed: fixed stays on the test's stack and must outlive the calls below.
  tolua_pushusertype(script.L, &fixed, "const Item");
  lua_setglobal(script.L, "fixed");
  EXPECT_EQ("18,true", eval("get_base_code(fixed), Item(fixed) == Item(18)"));
  EXPECT_TRUE(has(eval("wl:get_ac(fixed)"), "error in function 'get_ac'."));
  EXPECT_TRUE(has(eval("identify(fixed)"), "error in function 'identify'."));
  EXPECT_TRUE(has(eval("fixed:setBaseCode(1)"), "error in function 'setBaseCode'."));
}

TEST_F(ItemApi, ItemCodeFunctions) {
  // Material 255 needs two digits: one f goes into the code (f001), the other into the second
  // word. Order matters for blessings: blessing a cursed item leaves it cursed, while cursing a
  // blessed one ends with neither flag. A token can hold a modifier of 200, beyond the 127 where
  // setModifier stops. set_as_cursed hides the curse until show_curse, whereas set_visible_curse
  // does not hide it.
  const struct {
    const char* chunk;
    const char* value;
  } cases[] = {
      {"local a = make_code(1, 255, 0, 0) return a:str(), get_material(a)", "f001.f,255"},
      {"local a = make_code(5, 0, 0, 0) set_as_cursed(a) return bless_item(a), is_cursed(a)", "true,true"},
      {"local a = make_code(5, 0, 0, 0) bless_item(a) set_as_cursed(a) return is_cursed(a), is_blessed(a)",
       "false,false"},
      {"local t = make_token(200) return get_modifier(t), is_hidden(t), is_cursed(t)", "200,true,false"},
      {"local a = Item(5) set_as_unidentified(a) local u, v = is_unidentified(a), a:intVal() identify(a) "
       "return u, v < 0, is_unidentified(a)", "true,true,false"},
      {"local a = put_in_bank(Item(5)) return is_in_bank(a), is_in_bank(remove_from_bank(a)), is_in_bank(Item(5))",
       "true,false,false"},
      {"local a = Item(5) set_no_drop(a) return is_no_drop(a), is_no_drop(Item(5))", "true,false"},
      {"local a = Item(5) set_visible_curse(a) local hid = curse_is_hidden(a) remove_curse(a) "
       "return hid, is_cursed(a)", "false,false"},
      {"local a = Item(5) set_as_cursed(a) local hid = curse_is_hidden(a) show_curse(a) return hid, curse_is_hidden(a)",
       "true,false"},
      {"local a = Item(5) bless_item(a) remove_blessing(a) return is_blessed(a)", "false"},
      {"return get_modifier(make_treasure_map()) < 12, get_base_code(make_treasure_map(100)), "
       "get_base_code(make_life_token()), get_material(make_unbreakable_life_token()), "
       "get_material(make_start_token(1)), get_material(make_kill_token(1)), get_material(make_nopvp_token()), "
       "get_material(make_slaughter_token(1)), get_to_mod(make_code(1, 0, 7, 0)), get_tile_num(make_code(1, 3, 2, 0))",
       "true,372,377,14,1,2,3,4,7,35"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.value, run(c.chunk)) << c.chunk;
  // The expected code comes from the C++ function itself, so this checks that the binding agrees
  // with the program, not a fixed number.
  EXPECT_EQ(std::to_string(get_scroll_from_avatar(77).intVal()), eval("get_scroll_from_avatar(77):intVal()"));
}

// Assigning another definition store to wl copies every table into the server's own store,
// the definitions included (cloned, not shared).
TEST_F(ItemApi, AssigningADefinitionStoreCopiesIt) {
  ItemData other;
  other.defs[0x12] = std::make_unique<item_def_struct>(0x12, "club", ITEM_WEAPON);
  other.cards["Rat"].cost = 4;
  other.avg_wep_speed = 2.5f;
  // Scripts get the address of this local store, so later changes to it in C++ are changes to what
  // they see as other.
  tolua_pushusertype(script.L, &other, "ItemData");
  lua_setglobal(script.L, "other");
  EXPECT_EQ("87,2.5", run("wl = other\nreturn wl:get_type(Item(0x12)), wl:get_avg_wep_speed()"));
  // Must stop the test if the definition did not arrive, as the next lines dereference it.
  ASSERT_NE(nullptr, wl.defs[0x12]);
  // Different addresses show a clone; renaming the source below then shows that the server's
  // definition does not follow it.
  EXPECT_NE(other.defs[0x12].get(), wl.defs[0x12].get());
  EXPECT_EQ("club", wl.defs[0x12]->name);
  EXPECT_EQ(4, wl.cards.at("Rat").cost);
  other.defs[0x12]->name = "changed";
  EXPECT_EQ("club", wl.defs[0x12]->name);
  // A value of the wrong type is refused before anything is copied, so the club is still there
  // afterwards.
  EXPECT_TRUE(has(run("wl = 5"), "invalid type in variable assignment."));
  EXPECT_EQ("club", wl.defs[0x12]->name);
}

}  // namespace
