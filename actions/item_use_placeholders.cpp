// PLACEHOLDER until item use exists (see item_use.h): nothing is used, and no use counts
// as a turn.
#include "actions/item_use.h"

int usedir(int, const std::string&) { return 1; }
