// The equipment commands through the real server: naming a worn item with the certificate,
// the refusals, the glow of a named weapon, and swapping the hands.
#include <gtest/gtest.h>

#include <string>

#include "tests/social/player_commands.h"

namespace {

using talk::Lines;

// Drives one player's session through the naming, glow and hand-swap commands and checks each
// reply exactly or by its opening, then reads the item back with a Lua expression. The single test
// is one long sequence on the same sword, so every step starts from the name, certificate count
// and hands the earlier ones left.
const char* const HINT = "M Try /nameweapon /namegloves /nameshield /namehat /nameboots /nametrousers /namearmour... etc";

class EquipmentCommands : public PlayerCommands {
 protected:
  // Evaluates the expression as Anna, so she must have entered first; it checks what the server
  // holds apart from what it told her.
  std::string state(const std::string& expression) { return lua_value("Anna", expression); }
};

TEST_F(EquipmentCommands, NamingGlowAndSwapping) {
  start_with();
  enter("Anna", "tester1");
  lua("Anna", "local sword = Item(1) give_item(id, sword, 1) p.weapon = sword");
  // Anna has no certificate yet, so these replies also show the order of checks: the @ in
  // Sir@Blade brings the usage text, not just the missing certificate line.
  expect_each("Anna", {
      {"/names Shiny", {"M /names Shiny", "M Invalid slot [s] !", HINT}},
      {"/name Shiny", {"M /name Shiny", HINT}},
      {"/nameweapon Sir@Blade", {"M /nameweapon Sir@Blade", "M Usage: /nameweapon name",
                                 "M This command will name the item in your weapon slot.",
                                 "M Name can't contain .:@ - max length 20 characters.",
                                 "M Use the name NOTHING to strip the name from an item. eg /nameweapon NOTHING",
                                 "M Set the last character to underscore to make a named mythic item keep its purple glow.",
                                 "M Requires the 'named-item certificate' available from the shoppe!"}},
      {"/namehead Crown", {"M /namehead Crown", "M What item?"}},
      {"/nameweapon Stinger", {"M /nameweapon Stinger", "M Requires the 'named-item certificate' available from the shoppe!"}},
      {"/glowtoggle", {"M /glowtoggle ", "M Usage: /glowtoggle",
                       "M Toggles purple or default colour glow on named mythic, mystic or astral items."}},
  });
  // Two certificates cover the rest: the overlong name costs none, naming leaves 1, the glow
  // toggles cost none, and unnaming leaves 0.
  lua("Anna", "give_item(id, Item(0x5c8), 2)");
  // A to U is 21 letters, one over the limit.
  EXPECT_EQ((Lines{"M /nameweapon ABCDEFGHIJKLMNOPQRSTU", "M Max length 20 characters!"}),
            type("Anna", "/nameweapon ABCDEFGHIJKLMNOPQRSTU"));
  const Lines named = raw("Anna", "/nameweapon Stinger");
  EXPECT_TRUE(has_line_starting(named, "M Your short sword has been named to Stinger !")) << ::testing::PrintToString(named);
  EXPECT_TRUE(has_line_starting(named, "J")) << ::testing::PrintToString(named);
  EXPECT_EQ("1..Stinger 1", state("p.weapon:str() .. ' ' .. get_item_basecode_qty(id, 0x5c8, false)"));

  expect_each("Anna", {
      {"/toggleglow", {"M /toggleglow ", "M glow -> purple"}},
  });
  // Purple glow is stored as a trailing underscore in the name itself.
  EXPECT_EQ("1..Stinger_", state("p.weapon:str()"));
  expect_each("Anna", {
      {"/glowtoggle", {"M /glowtoggle ", "M glow -> default"}},
      {"/nameweapon NOTHING", {"M /nameweapon NOTHING", "M Your Stinger has been unnamed!"}},
  });
  // Unnaming an item takes a certificate too.
  EXPECT_EQ("1 0", state("p.weapon:str() .. ' ' .. get_item_basecode_qty(id, 0x5c8, false)"));

  // With the off hand empty (a new Warrior holds his buckler there), the weapon moves across.
  lua("Anna", "p.shield = Item()");
  const Lines swapped = type("Anna", "/swap");
  // Must stop the test on failure, as swapped[1] is read next.
  ASSERT_EQ(2u, swapped.size());
  EXPECT_EQ(0u, swapped[1].find("M Main hand=")) << swapped[1];
  // An empty hand reads as 0 and the unnamed short sword as 1.
  EXPECT_EQ("0 1", state("p.weapon:intVal() .. ' ' .. p.shield:intVal()"));
  lua("Anna", "p.weapon = Item(0x812)");
  EXPECT_EQ((Lines{"M /swap ", "M Can't swap that!"}), type("Anna", "/swap"));
}

}  // namespace
