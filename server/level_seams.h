#pragma once
// The server fills the world library's level seams (world/levels/level_services.h) with
// its own functions at start-up: quests, merchants, spawner runs, pets, the removal of
// monsters, visual events, the players' changes of level the server orders and the field
// of view.
void install_level_services();
