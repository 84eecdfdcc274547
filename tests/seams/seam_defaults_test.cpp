// Every seam through which a lower library reaches a layer above it answers its neutral
// value until the layer installs its own: a program that links the rules and the player
// actions without the social features or the server (this one) runs on those answers. Each
// seam's table has one row per entry (tests/seam_rows.h refuses a seam with an entry left
// out); every row runs on a fresh instance and on this program's own, which nothing
// installs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/config.h"
#include "common/data/instances.h"
#include "common/net/socket.h"
#include "services/clan_services.h"
#include "services/crafting_services.h"
#include "services/ctf_services.h"
#include "services/keg_services.h"
#include "services/mail_services.h"
#include "services/merchant_services.h"
#include "services/party_services.h"
#include "services/quest_services.h"
#include "services/server_calls.h"
#include "services/ship_services.h"
#include "services/talk_services.h"
#include "tests/saved_global.h"
#include "tests/seam_rows.h"
#include "world/creatures/creature_scripts.h"
#include "world/creatures/monster.h"
#include "world/creatures/monsters.h"
#include "world/creatures/player.h"
#include "world/levels/level_scripts.h"
#include "world/levels/level_services.h"
#include "world/view/view_services.h"

namespace {

// Hands walk_seam one table of rows per seam, with the seams grouped by subject into tests. A row
// whose entry returns something compares the answer; a row whose entry returns nothing only makes
// the call, and the NothingHappens guard in the test judges it. The guard holds the lines meant
// for players and remembers the creature count when built, then checks both when the test ends, so
// it has to be constructed before the first walk. A failure it finds belongs to the whole test,
// while a failed comparison is traced to its seam and entry.
const Item SWORD(0x101);

// Holds back every line sent to a player while a row runs: a neutral answer sends nothing,
// and adds or removes no creature.
class NothingHappens {
 public:
  // The count is taken before any row runs, and the destructor compares against it.
  NothingHappens() : creatures_(monsters.table.node_count) {
    // The program's network object starts with one slot; listening gives it one per player
    // (on a loopback port nobody connects to).
    if (net.sock.size() < static_cast<size_t>(MAX_PLAYERS)) {
      // Skipped when an earlier test in the same process has already made room, since net outlives
      // the tests. EXPECT is used because a constructor cannot contain ASSERT, which returns from
      // its function.
      EXPECT_EQ(0, net.sckListen(0, MAX_PLAYERS));
    }
    // From here on, lines for players collect in net.group_buffer, one entry per slot, where the
    // destructor can read them.
    net.set_group_send();
  }
  // The buffers are checked and emptied before the depth is lowered, so that no held text is left
  // for a later send or for the next test.
  ~NothingHappens() {
    for (size_t slot = 0; slot < net.group_buffer.size(); ++slot) {
      EXPECT_EQ("", net.group_buffer[slot]) << "sent to slot " << slot;
      // Cleared even after a failed check, so a stray line fails only the test that caused it.
      net.group_buffer[slot].clear();
    }
    // Undoes the constructor's set_group_send; the condition keeps the depth from going below
    // zero.
    if (net.group_depth > 0) --net.group_depth;
    EXPECT_EQ(creatures_, monsters.table.node_count);
  }
  // A copy would run the destructor a second time and lower the group depth twice for one
  // set_group_send.
  NothingHappens(const NothingHappens&) = delete;
  NothingHappens& operator=(const NothingHappens&) = delete;

 private:
  int creatures_;
};

TEST(SeamDefaults, TheWorldsSeams) {
  NothingHappens quiet;
  // The rows are lambdas without captures, which lets them convert to the plain function pointers
  // SeamRow holds. The address at the end makes walk_seam repeat each row on the program's own
  // instance after the fresh one.
  walk_seam<InstanceHooks>("instance_hooks",
                           {{"visitor_minutes", [](const InstanceHooks& s) { EXPECT_EQ(1, s.visitor_minutes(3)); }}},
                           &instance_hooks);
  // Only move_player has an answer to compare, and false tells the caller that the player was not
  // moved. For the others the guard decides: remove_mob and load_pet must leave the creature count
  // alone, and send_event must send nothing.
  walk_seam<LevelServices>(
      "level_services",
      {
          {"add_basic_npc", [](const LevelServices& s) { s.add_basic_npc(3, 4, 1, 0x203, "Tess", "Hello."); }},
          {"load_basic_npcs", [](const LevelServices& s) { s.load_basic_npcs(1); }},
          {"put_quest_npcs_on_level", [](const LevelServices& s) { s.put_quest_npcs_on_level(1); }},
          {"add_quest_items_to_level", [](const LevelServices& s) { s.add_quest_items_to_level(1, -1); }},
          {"load_merchants", [](const LevelServices& s) { s.load_merchants(1); }},
          {"checkspawners", [](const LevelServices& s) { s.checkspawners(1, "spawned"); }},
          {"kickstart_spawners", [](const LevelServices& s) { s.kickstart_spawners(1); }},
          {"load_pet", [](const LevelServices& s) { s.load_pet(0, 1); }},
          {"unload_pet", [](const LevelServices& s) { s.unload_pet(0); }},
          {"remove_mob", [](const LevelServices& s) { s.remove_mob(FIRST_SENTIENT_ID); }},
          {"send_event", [](const LevelServices& s) { s.send_event(1, 0, 3, 4, 1, 0, -1, -1); }},
          {"move_player", [](const LevelServices& s) { EXPECT_FALSE(s.move_player(0, 1, 3, 4)); }},
          {"update_everyones_fov", [](const LevelServices& s) { s.update_everyones_fov(1); }},
          {"update_everyones_fov_near", [](const LevelServices& s) { s.update_everyones_fov_near(3, 4, 1); }},
      },
      &level_services);
  // Both loads report failure rather than an empty success, so a caller can tell that no script
  // built the level. temp_map has no answer to report.
  walk_seam<LevelScriptCallers>(
      "level_scripts",
      {
          {"load_map", [](const LevelScriptCallers& s) { EXPECT_EQ(LEVEL_SCRIPT_FAILED, s.load_map(1, true)); }},
          {"load_instance",
           [](const LevelScriptCallers& s) { EXPECT_EQ(LEVEL_SCRIPT_FAILED, s.load_instance(300, 1)); }},
          {"temp_map", [](const LevelScriptCallers& s) { s.temp_map(300, true, "make_cave"); }},
      },
      &level_scripts);
  // The neutral answers make no choice for the creature: an empty boss name, no spell even when
  // "heal" is offered, and 0 for whether it will attack.
  walk_seam<CreatureScriptCallers>(
      "creature_scripts",
      {
          {"monster_func",
           [](const CreatureScriptCallers& s) {
             // A local Monster is enough for the call and is gone when the row ends, before the
             // guard compares the creature count.
             Monster m;
             s.monster_func(&m, "equip_monster_weapons", 0);
           }},
          {"get_boss_name",
           [](const CreatureScriptCallers& s) {
             Monster m;
             EXPECT_EQ("", s.get_boss_name(&m));
           }},
          {"mob_select_spell",
           [](const CreatureScriptCallers& s) { EXPECT_EQ("", s.mob_select_spell(FIRST_SENTIENT_ID, 0, {"heal"})); }},
          {"monster_will_attack",
           [](const CreatureScriptCallers& s) {
             Monster m;
             // Nobody has joined slot 0 in this test; the entry gets a valid Player pointer, but
             // no connected player.
             EXPECT_EQ(0, s.monster_will_attack(&m, &player_table[0]));
           }},
      },
      &creature_scripts);
}

TEST(SeamDefaults, TheViewsSeam) {
  // Has to come before the setting is changed, so that what is saved is the configuration without
  // it.
  SavedGlobal<Config> config(server_config);
  // This neutral answer is not a constant but is read from the settings, as hexadecimal text:
  // "2a0" must come back as 0x2a0, which is 672. A value set here proves that the setting is
  // really consulted.
  server_config.set("bcode_hallucinating", "2a0");
  // Declared after config and therefore destroyed first, so the guard's checks run while the
  // test's settings are still in force.
  NothingHappens quiet;
  // Without ships, flags, kegs or quests the view gets the answers that draw nothing extra: 0 for
  // hull, marker and team, false for the yes-or-no questions. send_party_member_info has no
  // answer, so the guard checks that it sent no line.
  walk_seam<ViewServices>(
      "view_services",
      {
          {"ship_hull_percent", [](const ViewServices& s) { EXPECT_EQ(0, s.ship_hull_percent(7)); }},
          {"same_ship", [](const ViewServices& s) { EXPECT_FALSE(s.same_ship(0, 1)); }},
          {"hallucination_code", [](const ViewServices& s) { EXPECT_EQ(0x2a0, s.hallucination_code()); }},
          {"npc_quest_marker",
           [](const ViewServices& s) {
             Monster m;
             EXPECT_EQ(0, s.npc_quest_marker(&m, &player_table[0]));
           }},
          {"has_keg_at", [](const ViewServices& s) { EXPECT_FALSE(s.has_keg_at(3, 4, 1)); }},
          {"ctf_team", [](const ViewServices& s) { EXPECT_EQ(0, s.ctf_team(0)); }},
          {"can_use_house_item", [](const ViewServices& s) { EXPECT_FALSE(s.can_use_house_item(0, 3, 4)); }},
          {"send_party_member_info", [](const ViewServices& s) { s.send_party_member_info(0, 1); }},
      },
      &view_services);
}

TEST(SeamDefaults, TheServerCoresSeam) {
  NothingHappens quiet;
  // The removal asks to be announced and the ban names a reason, so the empty buffers at the end
  // show that neither told anybody. A packet given to the neutral process_packet is answered with
  // 0, as is load_scripts.
  walk_seam<ServerCalls>(
      "server_calls",
      {
          {"remove_player", [](const ServerCalls& s) { s.remove_player(0, Removal::announced | Removal::saved); }},
          {"process_packet", [](const ServerCalls& s) { EXPECT_EQ(0, s.process_packet(0, "K 2", true)); }},
          {"ban_player", [](const ServerCalls& s) { s.ban_player(0, "Staff", "testing"); }},
          {"load_scripts", [](const ServerCalls& s) { EXPECT_EQ(0, s.load_scripts()); }},
      },
      &server_calls);
}

TEST(SeamDefaults, TheQuestsPartiesAndClans) {
  NothingHappens quiet;
  // Absence takes two forms here: the three finds return an empty optional, while quest_of_target
  // returns -1. A caller has to test for the form its entry uses.
  walk_seam<QuestServices>(
      "quest_services",
      {
          {"find", [](const QuestServices& s) { EXPECT_FALSE(s.find(7).has_value()); }},
          {"find_slaughter", [](const QuestServices& s) { EXPECT_FALSE(s.find_slaughter(0x211, 7).has_value()); }},
          {"find_use", [](const QuestServices& s) { EXPECT_FALSE(s.find_use(3, 4, 1, SWORD).has_value()); }},
          {"quest_of_target", [](const QuestServices& s) { EXPECT_EQ(-1, s.quest_of_target(FIRST_SENTIENT_ID)); }},
          {"complete", [](const QuestServices& s) { s.complete(7, 0); }},
      },
      &quest_services);
  // The count leaves out even the player asked about, so a caller cannot take it to be at least 1,
  // for instance when sharing something out among the members.
  walk_seam<PartyServices>("party_services",
                           {
                               {"send_info", [](const PartyServices& s) { s.send_info(0, false); }},
                               {"count_members", [](const PartyServices& s) { EXPECT_EQ(0, s.count_members(0, true)); }},
                           },
                           &party_services);
  walk_seam<ClanServices>("clan_services",
                          {
                              {"is_unratified", [](const ClanServices& s) { EXPECT_FALSE(s.is_unratified("ABC")); }},
                              {"membership",
                               [](const ClanServices& s) {
                                 // All three fields must agree that Ann belongs to no clan. The
                                 // rank is compared with its named constant, so a caller should
                                 // test for NOT_A_CLAN_MEMBER rather than for a number.
                                 const ClanMembership m = s.membership("Ann");
                                 EXPECT_EQ("", m.tag);
                                 EXPECT_EQ(NOT_A_CLAN_MEMBER, m.rank);
                                 EXPECT_FALSE(m.leader);
                               }},
                          },
                          &clan_services);
  walk_seam<MailServices>("mail_services", {{"check", [](const MailServices& s) { s.check(0); }}}, &mail_services);
  walk_seam<TalkServices>(
      "talk_services",
      {
          {"talk_to_square", [](const TalkServices& s) { s.talk_to_square(0, 3, 4, 0, 0); }},
          {"npc_reply",
           [](const TalkServices& s) {
             Monster m;
             // No reply may reach a player; the guard looks through every slot's buffer for one.
             s.npc_reply(-1, "Hello::there", &m);
           }},
      },
      &talk_services);
}

TEST(SeamDefaults, TheMerchantsCraftingAndKegs) {
  NothingHappens quiet;
  // A count of 0 fits the removal before it: with no merchants kept, removing Ann's has nothing to
  // do.
  walk_seam<MerchantServices>(
      "merchant_services",
      {
          {"end_session", [](const MerchantServices& s) { s.end_session(0); }},
          {"remove_player_merchants_of", [](const MerchantServices& s) { s.remove_player_merchants_of("Ann"); }},
          {"count_player_merchants_of",
           [](const MerchantServices& s) { EXPECT_EQ(0, s.count_player_merchants_of("Ann")); }},
      },
      &merchant_services);
  // send_menu is the odd one out: true means that there is nothing to make, while the other
  // entries say no with false, 0 or an empty item. Turning its answer into false for the sake of
  // uniformity would tell callers that a menu had been sent.
  walk_seam<CraftingServices>(
      "crafting_services",
      {
          {"is_tool", [](const CraftingServices& s) { EXPECT_FALSE(s.is_tool(SWORD)); }},
          {"is_valid_target", [](const CraftingServices& s) { EXPECT_FALSE(s.is_valid_target(Item(0), SWORD)); }},
          {"required_tile", [](const CraftingServices& s) { EXPECT_EQ(0, s.required_tile(SWORD)); }},
          {"send_menu", [](const CraftingServices& s) { EXPECT_TRUE(s.send_menu(0, SWORD)) << "nothing to make"; }},
          {"find_by_ingredients",
           [](const CraftingServices& s) { EXPECT_EQ(Item(), s.find_by_ingredients(0, 50, SWORD, {SWORD}, {1})); }},
          {"find_recipe",
           [](const CraftingServices& s) {
             // Filled by find_recipe when it finds something. On a refusal it must still have no
             // ingredients, so that a caller who looks at it anyway sees an empty recipe.
             CraftRecipe recipe;
             EXPECT_FALSE(s.find_recipe(SWORD, -1, recipe));
             EXPECT_TRUE(recipe.ingredients.empty());
           }},
          {"item_suits_recipe", [](const CraftingServices& s) { EXPECT_FALSE(s.item_suits_recipe(0, SWORD, 1, 0, 0)); }},
      },
      &crafting_services);
  // add follows send_menu's sense, with true meaning that no keg was made, whereas serve returns
  // false when nothing was poured. The two results cannot be tested the same way.
  walk_seam<KegServices>("keg_services",
                         {
                             {"find", [](const KegServices& s) { EXPECT_FALSE(s.find(3, 4, 1).has_value()); }},
                             {"add", [](const KegServices& s) { EXPECT_TRUE(s.add("account0", 1, 3, 4, 1)) << "none made"; }},
                             {"serve",
                              [](const KegServices& s) {
                                // Starts as the empty item and must be empty after the call: a
                                // failed serve hands out no drink.
                                Item drink;
                                EXPECT_FALSE(s.serve(3, 4, 1, drink));
                                EXPECT_EQ(Item(), drink);
                              }},
                         },
                         &keg_services);
}

TEST(SeamDefaults, TheFlagGameAndShips) {
  NothingHappens quiet;
  // None of these entries returns anything, so the guard alone decides. A scoreboard line to any
  // slot would fail the test.
  walk_seam<CtfServices>("ctf_services",
                         {
                             {"drop_flags", [](const CtfServices& s) { s.drop_flags(0); }},
                             {"add_point", [](const CtfServices& s) { s.add_point(0); }},
                             {"send_scoreboard", [](const CtfServices& s) { s.send_scoreboard(1); }},
                         },
                         &ctf_services);
  // Ship 7 does not exist for the neutral seam, and calls that would move it, remove it or change
  // who steers it are accepted without effect. Only find and damage have answers to compare.
  walk_seam<ShipServices>(
      "ship_services",
      {
          {"find", [](const ShipServices& s) { EXPECT_FALSE(s.find(7).has_value()); }},
          {"set_position", [](const ShipServices& s) { s.set_position(7, 3, 4, 1); }},
          {"remove", [](const ShipServices& s) { s.remove(7); }},
          {"change_pilot", [](const ShipServices& s) { s.change_pilot(7, 0); }},
          {"retake_control", [](const ShipServices& s) { s.retake_control(7, 0); }},
          {"damage",
           [](const ShipServices& s) {
             // Both are results of damage. They start at the values that mean no pilot and no
             // hull, and must have them after the call as well, so a caller that reads them
             // despite the true result finds nobody to notify.
             int pilot = -1, hull = 0;
             EXPECT_TRUE(s.damage(7, 10, pilot, hull)) << "no such ship";
             EXPECT_EQ(-1, pilot);
             EXPECT_EQ(0, hull);
           }},
      },
      &ship_services);
}

}  // namespace
