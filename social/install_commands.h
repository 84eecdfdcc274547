#pragma once
// Puts the slash-command dispatcher in the world-features seam, where the chat request
// ("T /...") reaches it.
void install_commands();
