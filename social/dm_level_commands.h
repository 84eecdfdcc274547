#pragma once
// Levels: loading, unloading, reloading and locking level files, temporary levels, regions and the
// revealed map. Each handler reads its arguments from the context and answers the sender; the
// table of words is dm_command_words.cpp. Loading and listing: dm_level_loading.cpp; the lock
// files: dm_level_locks.cpp; the dungeon master's own level: dm_level_views.cpp.
#include "social/command_context.h"

void cmd_unload_level(CommandContext& ctx);         // unloadmap
void cmd_reload_own_level(CommandContext& ctx);     // reloadmap/rm
void cmd_load_level(CommandContext& ctx);           // loadmap
void cmd_lock_level(CommandContext& ctx);           // lockmap
void cmd_unlock_level(CommandContext& ctx);         // unlockmap
void cmd_unload_all_levels(CommandContext& ctx);    // unloadallmaps
void cmd_list_loaded_levels(CommandContext& ctx);   // loadedmaps/lm
void cmd_open_temporary_cave(CommandContext& ctx);  // templevel
void cmd_show_region(CommandContext& ctx);          // region
void cmd_reveal_level(CommandContext& ctx);         // reveal
void cmd_reset_revealed_map(CommandContext& ctx);   // resetmm
