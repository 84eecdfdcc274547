// PLACEHOLDER until the accounts file is read (see accounts.h).
#include "server/sessions/accounts.h"

std::string account_of_character(const std::string&) { return ""; }
