// PLACEHOLDERS until the commands, social and world features exist (see world_features.h).
#include "server/world_features.h"

void load_crafting() {}
void load_conversations() {}
void load_kegs() {}
int load_cron_jobs() { return 0; }
// Here 0 means success, as in the two loaders below, not a count as in load_cron_jobs, so a caller
// that checks for failure goes on.
int load_merchants(int) { return 0; }
int load_player_merchants(int) { return 0; }
int load_quests() { return 0; }
std::size_t quest_record_size() { return 0; }
void put_quest_npcs_on_level(int) {}
void load_basic_npcs(int) {}
void add_quest_items_to_level(int, int) {}
void load_clans() {}
void set_ctf_team_party(int, int) {}

void run_due_cron_jobs(char) {}
void age_kegs() {}
int save_kegs() { return 0; }
int save_player_merchants() { return 0; }
void check_player_merchant_subscriptions() {}
void dump_player_merchants_to_db() {}
void check_pmerchbuyreq_table() {}

bool clan_is_unratified(const std::string&) { return false; }
// Both outputs are set whatever the ship id, so a caller may pass variables it has not
// initialised.
void get_ship_health(int, int& hull, int& percent) {
  hull = 0;
  percent = 0;
}
