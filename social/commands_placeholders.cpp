// PLACEHOLDER (commands_placeholders.h): the words of the families not built yet.
#include "social/commands_placeholders.h"

void command_not_built_yet(CommandContext&) {}
