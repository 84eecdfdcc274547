// PLACEHOLDERS until the database work exists (see database.h).
#include "server/database.h"

void pull_cross_server_chat() {}
void update_happy_hour() {}
void database_keep_alive() {}
