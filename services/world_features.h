#pragma once
// What the rest of the server asks of the commands, social and world features: the slash
// commands and chat, conversations, quests, clans, parties and mail, merchants and player
// merchants, crafting, kegs, timed jobs, capture the flag and ships. Those features sit
// above the rules and the player actions, which call them, so the calls go through this
// seam: each feature installs its functions in `world_features` at start-up
// (social/social_features.cpp); world_features.cpp holds the neutral answers a program
// built without them gets.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/items/item.h"

class Sentient;

// What the kill rewards read of a quest record.
enum QuestGoal { QUEST_GOAL_KILL = 4, QUEST_GOAL_KILLONLY = 5, QUEST_GOAL_SLAUGHTER = 6, QUEST_GOAL_SLAUGHTER_ANY = 7,
                 QUEST_GOAL_HARVEST = 8 };
struct KillQuest {
  int id = 0;
  int goal = 0;              // a QuestGoal
  int target_code = 0;       // the creature a slaughter counts; 0 any
  Item goal_item;            // what a harvest gathers
  int goal_quantity = 0;
  int harvest_chance = 0;    // one harvest in this many kills
  Item kill_item;            // given when a kill goal is met; code 0 none
  std::string npc_name;      // who gives the reward
  std::string second_line;   // told when a killonly goal completes the quest
};
// A quest whose goal is using an item on a square: what using it there needs and gives.
struct QuestUse {
  int number = 0;
  Item use_item;
  Item replacement;  // code 0: none
  bool return_to_giver = false;
  std::string completion_text;
  std::string giver;
};
// What a quest goal square asks of its quest.
struct QuestSquareGoal {
  int goal_type = 0;  // 2: reach a square
  std::string start_text;
  Item required_item;
  bool repeatable = false;
  std::string completion_text;
};
// A keg standing on a square.
struct KegState {
  std::string drink;
  bool ready = false;
  int beers_left = 0;
  int days_left = 0;
};
// The rank of someone who is no member of the clan asked about.
constexpr int NOT_A_CLAN_MEMBER = 999;
struct RecipeIngredient {
  Item item;
  int quantity = 0;
};
struct CraftRecipe {
  Item product;
  int product_quantity = 1;
  std::vector<RecipeIngredient> ingredients;
  bool any_material = false;
};

struct WorldFeatures {
  // --- start-up loaders; crafting, conversations and kegs report nothing start-up checks ---
  void (*load_crafting)();
  void (*load_conversations)();
  void (*load_kegs)();
  int (*load_cron_jobs)();  // the number of jobs loaded
  // 0, or non-zero on failure; level -1 loads every level's.
  int (*load_merchants)(int level);
  int (*load_player_merchants)(int level);
  // quests::load_all: 0, or non-zero when the quests cannot be loaded.
  int (*load_quests)();
  // The size of one quest record (the start-up banner reports it).
  std::size_t (*quest_record_size)();
  void (*load_clans)();

  // --- timers and the world save ---
  void (*run_due_cron_jobs)(char kind);  // 'E' game-time jobs, 'R' real-time jobs
  void (*age_kegs)();                    // one game day
  int (*save_kegs)();
  int (*save_player_merchants)();
  void (*check_player_merchant_subscriptions)();  // weekly
  void (*dump_player_merchants_to_db)();
  void (*check_pmerchbuyreq_table)();  // goods bought outside the game

  // --- commands, chat and conversations ---
  // The slash-command dispatcher (the text after the "/"). No placeholder: the commands
  // put it here before main in every program that links the server.
  void (*do_command)(int slot, const std::string& text);
  // A chat line of a kind ('L' local) to the players near (target 0) or to the creature of
  // that id.
  void (*chat)(int slot, const std::string& text, char kind, int target);
  // Talking to the creature on a square ("t"), with the client's checksums of the
  // player's inventory and bank.
  void (*talk_to_square)(int slot, int x, int y, uint32_t carried, uint32_t bank);
  // A non-player character's words, split into lines on "::": to player `to`, or (to -1)
  // to the players who can see the speaker.
  void (*send_npc_reply)(int to, const std::string& text, Sentient* speaker);

  // --- quests ---
  // quests::put_quest_npcs_on_level and quests::load_basic_npcs: the quest and the basic
  // non-player characters of one level.
  void (*put_quest_npcs_on_level)(int level);
  void (*load_basic_npcs)(int level);
  // quests::add_quest_items_to_level: kill targets and quest items of the quests that use
  // the level, on the level itself (instance -1) or on an instance made of it.
  void (*add_quest_items_to_level)(int level, int instance);
  // The id of the quest whose target was spawned as this creature; -1 when none.
  int (*find_quest_by_target_id)(int creature_id);
  // quests::find_by_id: the name of the non-player character who gives the loaded quest of
  // that id; false when no quest of that id is loaded.
  bool (*find_quest_giver)(int quest_id, std::string& giver);
  // The slaughter or harvest quest that counts kills of the creature code (or of the
  // creature's own quest); false when none.
  bool (*find_slaughter_quest)(int code, int quest_id, KillQuest& out);
  // The loaded quest of that id; false when none.
  bool (*find_quest_by_id)(int quest_id, KillQuest& out);
  // The player has done the quest: the reward and its completion token.
  void (*complete_quest)(int quest_id, int slot);
  // The name the loaded quest of that id gives the creatures it asks players to kill;
  // false when no quest of that id is loaded.
  bool (*find_quest_target_name)(int quest_id, std::string& name);
  // quests::find_use_quest: the quest whose goal is using the item on the square; false
  // when there is none.
  bool (*find_use_quest)(int x, int y, int level, const Item& item, QuestUse& out);
  // quests::find_by_id, complete_quest: what a quest goal square asks of the quest of that
  // id; false when no quest of that id is loaded. Completing it gives its reward.
  bool (*find_quest_goal)(int quest_id, QuestSquareGoal& out);

  // --- clans ---
  bool (*clan_is_unratified)(const std::string& tag);
  // The tag of the clan that has this member; "" when none.
  std::string (*clan_name_of_member)(const std::string& name);
  // The member's rank in the clan of that tag (any clan of his when the tag is empty);
  // NOT_A_CLAN_MEMBER when he is no member of it. Whether the member leads the clan.
  int (*clan_member_rank)(const std::string& name, const std::string& tag);
  bool (*clan_is_led_by)(const std::string& name, const std::string& tag);

  // --- parties and mail ---
  // The members of the slot's party (all, or only those near him); the other members told
  // that one left (slot -1: only checks; disbands a one-member party above 9), true when
  // the party was disbanded; the party lines to the members and to a new member; the
  // player leaves his party.
  int (*count_party_members)(int slot, bool all);
  bool (*party_member_left)(int slot, int party);
  void (*send_party_info)(int slot, bool same_level_only);
  void (*send_current_party_info_to_new_member)(int slot);
  void (*leave_party)(int slot);
  // Tells the player of letters waiting for him.
  void (*check_mail)(int slot);

  // --- merchants and player merchants ---
  // The merchant's list to buy from ("b"), the list of what he buys ("B").
  void (*plyr_buy_itm)(int slot, int flag);
  void (*plyr_sell_itm)(int slot);
  // Ends the player's merchant session (the merchant is free again).
  void (*end_merchant_session)(int slot);
  // The merchant is the one whose window the player opened last (only that one trades
  // with him until the window closes).
  bool (*is_open_merchant)(int slot, int merchant_id);
  // Takes every player merchant of the named owner out of the world.
  void (*remove_player_merchants_of)(const std::string& owner);
  // Monsters::count_player_merchants_named: the owner's merchants in the world, containers
  // not counted.
  int (*count_player_merchants_named)(const std::string& owner);

  // --- crafting ---
  // A recipe request ("cm product skill tool"): making the product by its recipe at the
  // skill with the tool; one crafting step, 0 when it made something.
  void (*make_recipe)(int slot, const Item& product, int skill, const Item& tool);
  int (*craft)(int number, int slot, const Item& tool, int material, int kind, int modifier, const Item& first);
  // Crafting tools used on a square: whether the tool (its plain base item) may be used on
  // what lies on top there (code 0: nothing); the map tile it must be used on (0: any); the
  // menu of what it makes sent to the player, true when there is nothing he can make.
  bool (*crafting_is_valid_target)(const Item& pile_item, const Item& tool_base);
  int (*crafting_required_tile)(const Item& tool_base);
  bool (*send_recipe_menu)(int slot, const Item& tool);
  // The product of the recipe that the whole set of ingredients (items and quantities in
  // the order taken) matches at the skill: the empty Item when none matches, the plain
  // code 1 when one matched but the attempt failed.
  Item (*find_recipe_by_ingredients)(int slot, int skill, const Item& tool, const std::vector<Item>& items,
                                     const std::vector<int>& quantities);
  // The recipe that makes the item at the skill (-1: any skill); false when none.
  bool (*find_recipe)(const Item& product, int skill, CraftRecipe& out);
  // Whether the player could have made the item of that material and magic by the recipe.
  bool (*item_suits_recipe)(int slot, const Item& item, int material, int kind, int modifier);
  // Whether the item is the tool of some recipe (using it opens its menu).
  bool (*is_crafting_tool)(const Item& item);

  // --- kegs ---
  // Brewing::find_keg: the keg standing at (x, y, level); false when none.
  bool (*find_keg)(int x, int y, int level, KegState& out);
  // Brewing::add_keg: starts a keg of the drink kind at (x, y, level) for the owner; true
  // when a keg already stands there (nothing is made). Keg::serve: drawing from the keg
  // there, true when a drink was served into `drink`.
  bool (*add_keg)(const std::string& owner, int drink_kind, int x, int y, int level);
  bool (*serve_from_keg)(int x, int y, int level, Item& drink);

  // --- capture the flag ---
  void (*set_ctf_team_party)(int team, int party);
  // A flag the player carries is dropped.
  void (*drop_ctf_flags)(int slot);
  // A point for the player's team; the score to every player on the level.
  void (*add_ctf_point)(int slot);
  void (*ctf_scoreboard)(int level);

  // --- ships ---
  // The hull points and their percentage of the player's ship; both 0 when there is none.
  void (*get_ship_health)(int ship_id, int& hull, int& percent);
  // The ship of an id with its level and square (false when there is none); whether a ship
  // has this owner; a player taking the helm of a ship again or as its new pilot; the
  // players aboard; removing a ship; where the ship now lies.
  bool (*get_ship_by_id)(int ship_id, int& level, int& x, int& y);
  bool (*find_ship_by_owner_name)(const std::string& name);
  // Whether the ship of that id was made for the player of that name.
  bool (*is_ship_owner)(int ship_id, const std::string& name);
  void (*retake_ship_control)(int ship_id, int slot);
  void (*change_ship_ownership)(int ship_id, int slot);
  int (*count_players_aboard)(int ship_id);
  void (*remove_ship)(int ship_id);
  void (*set_ship_position)(int ship_id, int x, int y, int level);
  // Lowers the ship's hull by the damage; gives its pilot and the new hull. True when there
  // is no such ship.
  bool (*damage_ship)(int ship_id, int damage, int& pilot_id, int& hull);
};

// The features in force. Constant-initialised with the placeholders, so that it is in
// place before any code runs.
extern WorldFeatures world_features;
