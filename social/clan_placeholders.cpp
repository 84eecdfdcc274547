// PLACEHOLDER until the clans are built: see clan_placeholders.h.
#include "social/clan_placeholders.h"

bool same_clan(const std::string&, const std::string&) { return false; }
