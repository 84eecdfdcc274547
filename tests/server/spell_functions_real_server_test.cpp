// The spell and ability functions as a world script calls them on the real server, and what
// the player's client sees of them: the test's script answers a right click on a square of
// the row y = -1 (off the town, so no click of play reaches it) by running the call that
// the column names and telling the player what it answered. The town's well is activated
// as a player activates it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/event_types.h"
#include "tests/server/scripted_players.h"

namespace {

using scripted::contains;
using scripted::find_line;
using scripted::Lines;
using scripted::words;

constexpr int X = 17, Y = 10, RAT_X = 19;
constexpr int LIGHT_SPELL = 0x2b, MINOR_HEAL_SPELL = 2;

const char* const SCRIPT = R"(
-- The spell functions on demand: a right click on (n, -1) runs call n for the player.
local rat
-- The rat the spells aim at, made on first use beside the player's square.
local function the_rat(p)
  if not rat then
    rat = spawn_at(0x210, 19, 10, p.map_level, false)
    rat.immobile = true
  end
  return rat
end
local function tell(id, text) send_message(id, "test: " .. text) end

local calls = {
  -- The bundled light spell, cast by the player, then by a monster.
  function(p) tell(p.id, "light " .. tostring(spell_light("il", p)) .. " " .. p:get_torch()) end,
  function(p) tell(p.id, "rat's light " .. tostring(spell_light("il", the_rat(p))) .. " " .. p:get_torch()) end,
  -- Harm of a fixed roll, free and not: what the rat lost each time, and the scaled roll.
  function(p)
    local rat = the_rat(p)
    rat.hp = 1000
    local free = spell_harm("harm", p, rat, true, rat.x, rat.y, "10d1")
    local lost_free = 1000 - rat.hp
    rat.hp = 1000
    local cast = spell_harm("harm", p, rat, false, rat.x, rat.y, "10d1")
    tell(p.id, "harm " .. tostring(free) .. " " .. lost_free .. " " .. tostring(cast) .. " " .. (1000 - rat.hp) ..
         " " .. scale_magic_damage(p:get_intel(), rat:get_magic_resistance(), 10, false))
  end,
  function(p) tell(p.id, "spray " .. tostring(spell_spray("frostspray", p, nil, false, p.x, p.y, "F"))) end,
  function(p)
    local r = spell_invisibility("ql", p, nil, false, 0, 0, "")
    tell(p.id, "invisible " .. tostring(r) .. " " .. p:get_health(HN_INVISIBLE))
  end,
  function(p) tell(p.id, "blink " .. tostring(spell_blink("po", p, nil, false, p.x + 4, p.y)) .. " " .. p.x) end,
  function(p)
    p:set_health(HN_HAMSTRUNG, 10)
    tell(p.id, "blink " .. tostring(spell_blink("po", p, nil, false, p.x + 4, p.y)) .. " " .. p.x)
  end,
  -- Hurt, with hit points enough that no heal but the full one fills them.
  function(p)
    p.permanent_hp_bonus = 1000
    p.hp = 3
    tell(p.id, "hp " .. p.hp)
  end,
  function(p) tell(p.id, "hp " .. p.hp .. " " .. p:get_hp_max()) end,
}

function right_click(id, x, y, level)
  if y ~= -1 or not calls[x] then return false end
  calls[x](get_player_ptr(id))
  return true
end
)";

class SpellFunctionsOnTheServer : public scripted::ScriptedPlayers {
 protected:
  void SetUp() override {
    use_script("zz_spell_functions_test.lua", SCRIPT, {});
    start();
    enter("Wes", 1, X, Y);
  }
  // Runs call n of the test's script; what the client received.
  Lines call(int n) { return exchange("Wes", "$ " + std::to_string(n) + " -1 1 0 0 1"); }
  // The test's answer among the lines ("" when none came).
  static std::string answer(const Lines& lines) {
    for (const std::string& l : lines)
      if (l.rfind("M test: ", 0) == 0) return l.substr(8);
    return "";
  }
  // An event line of that type and subtype at (x, y).
  static bool has_event(const Lines& lines, int x, int y, int type, int subtype) {
    for (const std::string& l : lines) {
      const std::vector<std::string> w = words(l);
      if (w.size() >= 6 && w[0] == "E" && w[2] == std::to_string(x) && w[3] == std::to_string(y) &&
          w[4] == std::to_string(type) && w[5] == std::to_string(subtype))
        return true;
    }
    return false;
  }
};

// The light spell raises the caster's torch and is shown at him; a monster has no torch to
// raise, and nothing is shown.
TEST_F(SpellFunctionsOnTheServer, Light) {
  const Lines cast = call(1);
  EXPECT_EQ("light false 3", answer(cast)) << server_.log();
  EXPECT_TRUE(has_event(cast, X, Y, EVENT_MAGIC, LIGHT_SPELL)) << ::testing::PrintToString(cast);
  const Lines by_rat = call(2);
  EXPECT_EQ("rat's light true 3", answer(by_rat));
  EXPECT_FALSE(has_event(by_rat, RAT_X, Y, EVENT_MAGIC, LIGHT_SPELL));
}

// A free cast deals the roll as it fell; an ordinary one scales it by the target's magic
// resistance against the caster's intelligence. The dice have one side: the roll is fixed.
TEST_F(SpellFunctionsOnTheServer, HarmFreeAndScaled) {
  const std::vector<std::string> w = words(answer(call(3)));
  ASSERT_EQ(6u, w.size()) << server_.log();
  EXPECT_EQ("false", w[1]);
  EXPECT_EQ("10", w[2]) << "the free cast, unscaled";
  EXPECT_EQ("false", w[3]);
  EXPECT_EQ(w[5], w[4]) << "the ordinary cast, scaled";
  EXPECT_NE("10", w[4]) << "the scaling shows";
}

// The spray aimed at the caster's own square has no direction; invisibility without a
// parameter lasts 20; a blink moves east unless refused.
TEST_F(SpellFunctionsOnTheServer, SprayInvisibilityAndBlink) {
  const Lines spray = call(4);
  EXPECT_EQ("spray true", answer(spray));
  EXPECT_TRUE(find_line(spray, "M Invalid direction!"));
  EXPECT_EQ("invisible false 20", answer(call(5)));

  const std::vector<std::string> blink = words(answer(call(6)));
  ASSERT_EQ(3u, blink.size());
  EXPECT_EQ("false", blink[1]);
  const int landed = std::stoi(blink[2]);
  EXPECT_GT(landed, X);
  const Lines refused = call(7);
  EXPECT_EQ("blink true " + std::to_string(landed), answer(refused));
  EXPECT_TRUE(find_line(refused, "M Blink failed!"));
}

// The well by the well house: activating it heals a hurt player with the minor heal, shown
// at him. Its roll (2d6 and a fifth of his stats) is weak beside a thousand hit points, so
// it is raised to 15 to 23 per cent of them: far from the whole.
TEST_F(SpellFunctionsOnTheServer, TheTownsWellHeals) {
  EXPECT_EQ("hp 3", answer(call(8)));
  const Lines drink = exchange("Wes", "$ 17 9 1 0 0 1");
  EXPECT_TRUE(find_line(drink, "M The cold water of the well eases your wounds.")) << ::testing::PrintToString(drink)
                                                                                  << server_.log();
  EXPECT_TRUE(has_event(drink, X, Y, EVENT_MAGIC, MINOR_HEAL_SPELL));
  const std::vector<std::string> hp = words(answer(call(9)));
  ASSERT_EQ(3u, hp.size());
  const int healed = std::stoi(hp[1]) - 3, max = std::stoi(hp[2]);
  ASSERT_GT(max, 1000);
  EXPECT_GE(healed, max * 15 / 100) << "of " << max;
  EXPECT_LE(healed, max * 23 / 100 + 1) << "of " << max;
}

}  // namespace
