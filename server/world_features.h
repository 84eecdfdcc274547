#pragma once
// What the server core calls of the commands, social and world features: crafting,
// conversations, kegs, timed jobs, merchants and player merchants, quests, clans,
// capture the flag and ships.
//
// PLACEHOLDERS (world_features_placeholders.cpp): these features are not built yet. Until
// they are, loading finds nothing, every job does nothing and every question answers its
// neutral value.
#include <cstddef>
#include <string>

// Start-up loaders; crafting, conversations and kegs report nothing that start-up checks.
void load_crafting();
void load_conversations();
void load_kegs();
int load_cron_jobs();  // the number of jobs loaded
// 0, or non-zero on failure; level -1 loads every level's.
int load_merchants(int level);
int load_player_merchants(int level);
// quests::load_all: 0, or non-zero when the quests cannot be loaded.
int load_quests();
// The size of one quest record (the start-up banner reports it).
std::size_t quest_record_size();
void put_quest_npcs_on_level(int level);
// quests::load_basic_npcs: the basic non-player characters of one level.
void load_basic_npcs(int level);
// quests::add_quest_items_to_level: kill targets and quest items of the quests that use
// the level, on the level itself (instance -1) or on an instance made of it.
void add_quest_items_to_level(int level, int instance);
void load_clans();
void set_ctf_team_party(int team, int party);

// Timers and the world save.
void run_due_cron_jobs(char kind);  // 'E' game-time jobs, 'R' real-time jobs
void age_kegs();                    // one game day
int save_kegs();
int save_player_merchants();
void check_player_merchant_subscriptions();  // weekly
void dump_player_merchants_to_db();
void check_pmerchbuyreq_table();             // goods bought outside the game

// Questions.
bool clan_is_unratified(const std::string& tag);
// The hull points and their percentage of the player's ship; both 0 when there is none.
void get_ship_health(int ship_id, int& hull, int& percent);
