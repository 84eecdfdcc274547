#pragma once
// PLACEHOLDER until the clans are built (clan_placeholders.cpp): the clan question clan
// speech asks. No clan exists yet, so nobody shares one.
#include <string>

// Clans::same_clan: both names are members of one clan.
bool same_clan(const std::string& a, const std::string& b);
