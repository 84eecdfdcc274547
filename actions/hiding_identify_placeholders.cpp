// PLACEHOLDERS until hiding and the scrolls exist (see hiding_identify.h, scrolls.h):
// hiding and identifying do nothing, and an avatar scroll changes nothing and counts as not kept.
#include "actions/hiding_identify.h"
#include "actions/scrolls.h"

void hide_in_shadows(int, const std::string&) {}
void identify_all_items(int, const Item&) {}
bool apply_avatar_scroll(int, const Item&) { return false; }
