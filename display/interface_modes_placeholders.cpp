// Stand-ins for the interface modes not built yet: a key read in any of them does nothing.
#include "display/mode_handlers.h"

void item_choice_mode_key(int) {}
void make_spell_mode_key(int) {}
