// PLACEHOLDERS until the rest of the per-player timer exists (see queued_casts.h).
#include "actions/queued_casts.h"

void queue_spell_cast(int, const std::string&) {}
void recover_ammo(Sentient*) {}
