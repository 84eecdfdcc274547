#pragma once
// Puts the social and world features in the seams the rules and the player actions reach
// them through (services/*_services.h: quests, parties, clans, merchants and mail,
// crafting, kegs, capture the flag, ships, talk). The server calls it before main
// (server/server_seams_at_start.cpp), so that every program linking the server meets them;
// a program without it gets each seam's neutral answers.
void install_social_features();
