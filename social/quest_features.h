#pragma once
// Puts the quests in the seams the rules and the player actions reach them through
// (services/quest_services.h), and the talk request in services/talk_services.h.
void install_quests();
