#pragma once
// What the display's drawing reads of the client's interface state, for the sources that
// include the graphics library: its header declares a type MENU, which clashes with the
// interface mode of that name, so those sources ask through here.
#include <string>

bool npc_talk_shown();  // the interface mode is NPCTALK
bool main_menu_shown();  // the interface mode is one of the main menu's pages
// The name the client knows for the being the player talks to ("" when none).
std::string talk_partner_name();
