#pragma once
// The character names that own something in the world: a player's merchant, chest or
// donation box (placed, or kept in the file for a later run), a clan's membership or rank,
// a pet kept in its file. Such a name is bound to the character that
// holds it: nobody makes a new character of it (server/sessions/accounts.h), whatever the
// capitals, so that no other account inherits what it owns.
#include <string>

bool name_owns_something(const std::string& name);
