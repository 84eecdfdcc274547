#pragma once
// The data tables the client loads at start-up and again after the server has sent newer
// data files.

// The tiles, spells, crops and items, then the display's tile pictures. A table that
// cannot be read is logged and left as it is.
void load_drawn_tables();
