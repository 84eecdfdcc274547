// PLACEHOLDERS until the database work exists (see database.h).
#include "server/database.h"

void pull_cross_server_chat() {}
void update_happy_hour() {}
void database_keep_alive() {}
int update_kills(int) { return 0; }
bool character_has_subscription(const std::string&) { return false; }
float happy_hour_multiplier = 1.0f;
std::string happy_hour_sponsor;
