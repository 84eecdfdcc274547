/*
 * Decides from the level's held features alone whether an edit may go on.
 */
#include "social/feature_edit_gate.h"

#include "common/log.h"
#include "services/messages.h"
#include "world/creatures/player.h"
#include "world/levels/smap.h"

bool features_may_change(int slot, const SMap& map) {
  if (!map.features_held()) return true;
  send_message(slot, "The features of this level cannot be changed at the moment; they are not read yet.");
  // The name is read straight from the table, so the slot must be a valid index.
  writelog("level %d: a feature edit of %s refused: %s has not been read yet", map.level,
           player_table[slot].name.c_str(), map.get_features_filename().c_str());
  return false;
}
