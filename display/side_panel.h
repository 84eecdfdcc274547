#pragma once
// What the side panel works out from the player apart from drawing it.
#include <string>
#include <vector>

#include "display/display.h"

class Player;

// A page of the side panel's lists (skills, spells, perks) has this many lines. The spells
// page gives two to its heading; who knows more spells than the rest holds gets a second
// spells page.
constexpr int PANEL_PAGE_LINES = 44;
constexpr int SPELLS_ON_FIRST_PAGE = PANEL_PAGE_LINES - 2;

// The sheet's status letters of the player's current statuses, in health-number order.
std::string status_letters_of(Player& player);

// A statistic line of the sheet: the label padded to 14, the value (with one decimal under
// a stat cap) right-aligned in 13 and how far its modifiers move it (`effective`, the stat
// with bonuses, hunger and sickness); a raised value is red, a lowered one light green.
Display::PanelLine stat_sheet_line(const Display& disp, int stat, float value, int effective);

// The known spells ordered by school, circle and number, as the spells pages list them.
std::vector<int> known_spells_in_page_order();
