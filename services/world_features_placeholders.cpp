// PLACEHOLDERS until the commands, social and world features exist (see world_features.h):
// the entries of world_features until each feature installs its own.
#include "services/world_features.h"

#include "common/log.h"
#include "world/creatures/sentient.h"

namespace {

// The signature of each function here has to match its member of world_features, because function
// pointers with different parameter lists do not convert to one another. Parameters the bodies
// ignore stay unnamed; those that carry a result have names where they are written.
void load_crafting() {}
int load_cron_jobs() { return 0; }
int load_merchants(int) { return 0; }
int load_player_merchants(int) { return 0; }
int load_quests() { return 0; }
// A size of zero is a real answer: code that divides by it, or steps through a buffer by it, has
// to test for zero first.
std::size_t quest_record_size() { return 0; }
void put_quest_npcs_on_level(int) {}
// Unlike the counts and loaders around it, which answer 0, this lookup answers -1 for every
// target, so a caller has to compare with -1 and not test for zero.
int find_quest_by_target_id(int) { return -1; }
void load_basic_npcs(int) {}
void add_quest_items_to_level(int, int) {}
void set_ctf_team_party(int, int) {}

void run_due_cron_jobs(char) {}
int save_player_merchants() { return 0; }
void check_player_merchant_subscriptions() {}
void dump_player_merchants_to_db() {}
void check_pmerchbuyreq_table() {}

// Both outputs are written on every call, so a caller may pass uninitialised variables and read 0
// and 0 back.
void get_ship_health(int, int& hull, int& percent) {
  hull = 0;
  percent = 0;
}

// The three outputs are left as the caller had them, unlike those of get_ship_health, so they may
// be read only after a true result.
bool get_ship_by_id(int, int&, int&, int&) { return false; }
bool find_ship_by_owner_name(const std::string&) { return false; }
void retake_ship_control(int, int) {}
void change_ship_ownership(int, int) {}
int count_players_aboard(int) { return 0; }
void remove_ship(int) {}
// The result is true for every ship and every amount. Both outputs are set before the return, so
// pilot_id reads -1 and hull reads 0 whatever the caller passed in.
bool damage_ship(int, int, int& pilot_id, int& hull) {
  pilot_id = -1;
  hull = 0;
  return true;
}

// No quests are loaded yet, so no quest has a giver.
bool find_quest_giver(int, std::string&) { return false; }
// ... nor a target to name.
bool find_quest_target_name(int, std::string&) { return false; }
// The QuestUse is not touched on false; the caller keeps whatever it held before the call.
bool find_use_quest(int, int, int, const Item&, QuestUse&) { return false; }

void drop_ctf_flags(int) {}
void end_merchant_session(int) {}
// No window records its merchant yet: every merchant near the player may trade.
bool is_open_merchant(int, int) { return true; }
void remove_player_merchants_of(const std::string&) {}

// No quest is under way.
bool find_slaughter_quest(int, int, KillQuest&) { return false; }
// As with find_slaughter_quest, the KillQuest is filled by nobody here, so only the returned flag
// tells whether it means anything.
bool find_quest_by_id(int, KillQuest&) { return false; }
void complete_quest(int, int) {}

int count_party_members(int, bool) { return 0; }
bool party_member_left(int, int) { return false; }
void send_party_info(int, bool) {}
void send_current_party_info_to_new_member(int) {}
// No letters are kept yet.
void check_mail(int) {}

void srvtalk(const std::string&, int) {}
void make_item(int, const std::string&) {}
// The answer is 1 for every call. Both items come in as const references and the body is empty
// otherwise, so nothing is used up or made.
int craft(int, int, const Item&, int, int, int, const Item&) { return 1; }
// Without recipes every square suits every tool, and nothing can be made.
bool crafting_is_valid_target(const Item&, const Item&) { return true; }
int crafting_required_tile(const Item&) { return 0; }
// Answers true although nothing is sent to the player.
bool send_recipe_menu(int, const Item&) { return true; }
void plyr_buy_itm(int, int) {}
void plyr_sell_itm(int) {}
void leave_party(int) {}

// No quests, teams or ships exist yet.
bool find_quest_goal(int, QuestSquareGoal&) { return false; }
void add_ctf_point(int) {}
void ctf_scoreboard(int) {}
void reset_scores() {}
void set_ship_position(int, int, int, int) {}
int count_player_merchants_named(const std::string&) { return 0; }
// No crafting recipes exist yet: nothing matches.
Item find_recipe_by_ingredients(int, int, const Item&, const std::vector<Item>&, const std::vector<int>&) {
  // The miss is told by value, not by a flag: the caller gets a default-built, empty Item and has
  // to test for it before handing it to anyone.
  return Item();
}
// Here the miss is the false result, and the CraftRecipe keeps its old contents.
bool find_recipe(const Item&, int, CraftRecipe&) { return false; }
bool item_suits_recipe(int, const Item&, int, int, int) { return true; }

}  // namespace

// The table is built at compile time (constinit), so its entries are in place before any dynamic
// initialiser of another file runs, and an installer that replaces one before main cannot be
// overwritten later. It is not const, since features assign to it. The initialisers must follow
// the order in which WorldFeatures declares its members, and lambdas fit only while they capture
// nothing. do_command starts as null, so calling it before the dispatcher is installed would
// crash; the other entries listed can be called from the start.
constinit WorldFeatures world_features{
    .load_crafting = load_crafting,
    .load_conversations = [] {},
    .load_cron_jobs = load_cron_jobs,
    .load_merchants = load_merchants,
    .load_player_merchants = load_player_merchants,
    .load_quests = load_quests,
    .quest_record_size = quest_record_size,
    .run_due_cron_jobs = run_due_cron_jobs,
    .save_player_merchants = save_player_merchants,
    .check_player_merchant_subscriptions = check_player_merchant_subscriptions,
    .dump_player_merchants_to_db = dump_player_merchants_to_db,
    .check_pmerchbuyreq_table = check_pmerchbuyreq_table,
    .do_command = nullptr,  // social/ installs the dispatcher before main
    .chat = [](int, const std::string&, char, int) {},
    .srvtalk = srvtalk,
    .send_npc_reply = [](int, const std::string&, Sentient*) {},
    .put_quest_npcs_on_level = put_quest_npcs_on_level,
    .load_basic_npcs = load_basic_npcs,
    .add_quest_items_to_level = add_quest_items_to_level,
    .find_quest_by_target_id = find_quest_by_target_id,
    .find_quest_giver = find_quest_giver,
    .find_slaughter_quest = find_slaughter_quest,
    .find_quest_by_id = find_quest_by_id,
    .complete_quest = complete_quest,
    .find_quest_target_name = find_quest_target_name,
    .find_use_quest = find_use_quest,
    .find_quest_goal = find_quest_goal,
    .count_party_members = count_party_members,
    .party_member_left = party_member_left,
    .send_party_info = send_party_info,
    .send_current_party_info_to_new_member = send_current_party_info_to_new_member,
    .leave_party = leave_party,
    .check_mail = check_mail,
    .plyr_buy_itm = plyr_buy_itm,
    .plyr_sell_itm = plyr_sell_itm,
    .end_merchant_session = end_merchant_session,
    .is_open_merchant = is_open_merchant,
    .remove_player_merchants_of = remove_player_merchants_of,
    .count_player_merchants_named = count_player_merchants_named,
    .make_item = make_item,
    .craft = craft,
    .crafting_is_valid_target = crafting_is_valid_target,
    .crafting_required_tile = crafting_required_tile,
    .send_recipe_menu = send_recipe_menu,
    .find_recipe_by_ingredients = find_recipe_by_ingredients,
    .find_recipe = find_recipe,
    .item_suits_recipe = item_suits_recipe,
    .set_ctf_team_party = set_ctf_team_party,
    .drop_ctf_flags = drop_ctf_flags,
    .add_ctf_point = add_ctf_point,
    .ctf_scoreboard = ctf_scoreboard,
    .reset_scores = reset_scores,
    .get_ship_health = get_ship_health,
    .get_ship_by_id = get_ship_by_id,
    .find_ship_by_owner_name = find_ship_by_owner_name,
    .retake_ship_control = retake_ship_control,
    .change_ship_ownership = change_ship_ownership,
    .count_players_aboard = count_players_aboard,
    .remove_ship = remove_ship,
    .set_ship_position = set_ship_position,
    .damage_ship = damage_ship,
};
