#pragma once
// Puts the social and world features in the seam the rules and the player actions reach
// them through (services/world_features.h). The server calls it before main
// (server/server_seams_at_start.cpp), so that every program linking the server meets them.
void install_social_features();
