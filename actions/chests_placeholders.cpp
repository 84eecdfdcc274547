// PLACEHOLDER until chests exist (see chests.h): opening one does nothing.
#include "actions/chests.h"

void open_chest(const std::string&, int) {}
