/*
 * Fills the world_features.do_command hook; run it before anything calls that hook.
 */
#include "social/install_commands.h"

#include "services/world_features.h"
#include "social/commands.h"

void install_commands() { world_features.do_command = do_command; }
