#pragma once
// Levels: loading, unloading, reloading and locking level files, temporary levels, regions and the
// revealed map. Each handler reads its arguments from the context and answers the sender; the
// table of words is dm_command_words.cpp. Loading and listing: dm_level_loading.cpp; the lock
// files: dm_level_locks.cpp; the dungeon master's own level: dm_level_views.cpp.
#include "social/command_context.h"

void dm_unloadmap(CommandContext& ctx);  // unloadmap
void dm_reloadmap(CommandContext& ctx);  // reloadmap/rm
void dm_loadmap(CommandContext& ctx);  // loadmap
void dm_lockmap(CommandContext& ctx);  // lockmap
void dm_unlockmap(CommandContext& ctx);  // unlockmap
void dm_unloadallmaps(CommandContext& ctx);  // unloadallmaps
void dm_loadedmaps(CommandContext& ctx);  // loadedmaps/lm
void dm_templevel(CommandContext& ctx);  // templevel
void dm_region(CommandContext& ctx);  // region
void dm_reveal(CommandContext& ctx);  // reveal
void dm_resetmm(CommandContext& ctx);  // resetmm
