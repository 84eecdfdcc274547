// Scripts against the bundled demo world: the tables loaded as the server loads them, read
// through the script interface.
#include <gtest/gtest.h>

#include <string>

#include "common/config.h"
#include "common/data/buffs.h"
#include "common/data/mounts.h"
#include "common/data/skills_classes.h"
#include "common/data/spells.h"
#include "common/data/tiles.h"
#include "common/items/item_data.h"
#include "scriptapi/script_api.h"
#include "tests/script_runner.h"
#include "tests/world/world_fixture.h"

namespace {

// Loads the demo world's tables, mounts and buffs into the program's globals, then opens the
// script interface on a fresh Lua state. The chunks reach those tables through names such as wl,
// spells, sc and tiledata, and most checks are made inside Lua, where a failed assert replaces the
// expected "ok" with its error text. Where the C++ record itself matters, the test compares it
// with what the script read.
class WorldScripts : public WorldFolder {
 protected:
  void SetUp() override {
    WorldFolder::SetUp();
    load_tables();
    // A result of zero or less stops the set-up, so the test body does not run on tables that did
    // not load.
    ASSERT_LT(0, mounts.load());
    ASSERT_LT(0, buffs.load());
    drel_script_api_open(script.L);
  }
  // Several returned values come back as one string joined by commas, with nil, true and false
  // spelled out.
  std::string run(const std::string& chunk) { return script.run(chunk); }

  ScriptRunner script;
};

// The loop takes the first weapon and the first undefined item among bases 1 to 4095 instead of
// fixed codes, so the test does not depend on where the tables put them. The undefined one shows
// the answers for a missing definition: type 0, price -1, "unknown item" and false from each kind
// check. The capitalised full name may differ from the plain one in its first letter only. Random
// picks must be weapons or wearables with a price, but no rings or amulets.
TEST_F(WorldScripts, ReadDefinitions) {
  EXPECT_EQ("ok", run(R"(
    local weapon, undefined
    for base = 1, 4095 do
      local item = Item(base)
      if not weapon and wl:is_weapon(item) then weapon = item end
      if not undefined and wl:is_legit(item) == 0 then undefined = item end
    end
    assert(weapon and undefined)
    assert(wl:get_type(weapon) == ITEM_WEAPON and wl:is_legit(weapon) == 1)
    local class = wl:get_weapon_type(weapon)
    assert(class == W_GUNS or class == W_ENERGY or class == W_MELEE or class == W_UNARMED or class == W_THROWN
           or class == W_MAGE or class == W_BOWS, class)
    assert(wl:get_no_hands(weapon) >= 1 and wl:get_speed(weapon) > 0 and wl:get_avg_wep_speed() == 2.5)
    assert(wl:get_type(undefined) == 0 and type(wl:is_legit(undefined)) == "number")
    for _, test in ipairs({"is_weapon", "is_shield", "is_torso", "is_hat", "is_boots", "is_gloves", "is_ring",
                           "is_amulet", "is_belt", "is_trousers"}) do
      assert(wl[test](wl, undefined) == false, test)
    end
    -- a copy of an item reads the same definition; its blueprint is another item
    local copy = Item(weapon)
    copy:setModifier(3)
    assert(wl:get_type(copy) == ITEM_WEAPON and wl:make_blueprint(copy) != copy)
    -- names, prices and random picks
    assert(wl:get_name(undefined) == "unknown item" and wl:get_price(undefined) == -1)
    assert(not wl:is_sigil(undefined) and wl:get_name(weapon) ~= "unknown item")
    local full, capital = wl:get_full_name(weapon), wl:get_full_name(weapon, true)
    assert(capital:sub(2) == full:sub(2) and capital:sub(1, 1) == full:sub(1, 1):upper(), capital)
    for _, pick in ipairs({wl:get_rand_weapon_armour(), wl:get_rand_weapon_armour(3)}) do
      assert(wl:is_weapon(pick) or wl:is_wearable(pick), pick:str())
      assert(not wl:is_ring(pick) and not wl:is_amulet(pick) and wl:get_price(pick) > 0, pick:str())
    end
    return "ok"
  )"));
}

TEST_F(WorldScripts, CardsAreTheTablesOwnReadOnlyRecords) {
  // The lookup returns two values, the record and the name asked for. An unknown name gives nil
  // first and still returns the name, which is why the line ends in "nil,Nobody".
  EXPECT_EQ("Rat Swarm,99,1,true,false,Rat Swarm,nil,Nobody", run(R"(
    local card, name = wl:get_card_info("Rat Swarm")
    local none, asked = wl:get_card_info("Nobody")
    return card.name, card.typ, card.cost, card.haste, card.flying, name, none, asked
  )"));
  // Assigning a read-only variable hides it for scripts and leaves the record alone.
  EXPECT_EQ("5", run("local card = wl:get_card_info('Rat Swarm') card.cost = 5 return card.cost"));
  // The script read back 5, yet the table still has the cost of 1 that the first chunk saw.
  EXPECT_EQ(1, wl.cards.at("Rat Swarm").cost);
}

// Valid spell ids end at n - 1, and -1 stands for no spell: it is what an empty name gives, and it
// reads as "invalid", the default sound and an empty item. Names and ids must lead back to each
// other, for spells as for classes, skills and stats. The full name may be asked for by name, by
// number or by a number written as text.
TEST_F(WorldScripts, QuerySpellsSkillsAndTiles) {
  EXPECT_EQ("ok", run(R"(
    local n = spells:get_num_spells()
    assert(n > 1 and spells:is_valid_id(n - 1) and not spells:is_valid_id(n))
    local name = spells:get_spell_str(1)
    assert(spells:get_spell_id(name) == 1 and spells:get_spell_id("") == -1 and spells:get_spell_str(-1) == "invalid")
    assert(spells:get_full_spell_name(name, true) == spells:get_full_spell_name(1, true))
    assert(spells:get_full_spell_name("1", true) == spells:get_full_spell_name(1, true))
    assert(spells:get_full_spell_name(-1) == "invalid" and spells:get_wav_name(-1) == "sound/cast.wav")
    assert(spells:get_spell_id_from_func(spells:get_spell_func_name(1)) <= 1)
    assert(spells:get_item(-1) == Item() and spells:get_max_level() >= 1)
    assert(sc:get_class_nr(sc:get_short_classname(0)) == 0 and sc:get_skill_nr(sc:get_skillname(0)) == 0)
    assert(sc:get_stat_num(sc:get_stat_name(STAT_DEX)) == STAT_DEX)
    assert(mounts:load() > 0 and server_config:get_int("port") > 0)
    return "ok"
  )"));
  // Scripts index tiles from 0 as C++ does, not from 1 as Lua tables usually are; an offset of one
  // would show up as the neighbouring tile's graphic.
  for (int i : {0, 1, 300, 4095}) {
    EXPECT_EQ(std::to_string(tiledata.tiles[i].gfx_tile), run("return tiledata.tiles[" + std::to_string(i) + "].gfx_tile"));
  }
}

}  // namespace
