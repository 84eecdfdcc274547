#pragma once
// Puts the quests in the seam the rules, the player actions and the level loading reach
// them through (services/world_features.h).
void install_quests();
