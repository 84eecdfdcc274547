#pragma once
// What the display's drawing reads of the client's interface state, for the sources that
// include the graphics library: its header declares a type MENU, which clashes with the
// interface mode of that name, so those sources ask through here.
bool npc_talk_shown();  // the interface mode is NPCTALK
