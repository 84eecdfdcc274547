#pragma once
// Chests: opening, inspecting, disarming, searching and looting ("S").
#include <string>

void open_chest(const std::string& line, int id);
