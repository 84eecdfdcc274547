#pragma once
// The steps of a play-window frame, each on the display object and this frame's grids:
// the lighting (daylit test, light radius, light sources, lighting events, lit test,
// darkness, infravision) and the passes over the cells and the beings.
#include "display/frame_grids.h"

class Display;
class ItemList;

namespace frame {

// The level is fully lit: outdoors from 6:00 to 20:59, or while the player sees through walls.
bool level_daylit();
// The player's light radius by sight, dusk, dawn and moon.
int light_radius();
// Every being and object forgotten, light 255 on a daylit level and 50 otherwise, no marks.
void reset_grids(FrameGrids& g, bool daylit);
// Adds the light of every source in view (old model: also the masks' shadow marks).
void light_sources(FrameGrids& g, bool old_model);
// An explosion or a spell that lights its surroundings is anywhere in the events list.
bool lighting_event();
bool cell_lit(const FrameGrids& g, int cx, int cy, bool old_model);
// Black blended over one cell at an opacity, as the black tile would be.
void veil_cell(Display& d, int cx, int cy, int opacity);
// Black blended over dim drawn cells, after everything else.
void darkness(Display& d, const FrameGrids& g);
// Beings in dim cells drawn again red-washed.
void infravision(Display& d, FrameGrids& g);

// The cells ring by ring outwards from the player, the player's own cell, and the
// target list.
void draw_cells(Display& d, FrameGrids& g, int partial, ItemList* objects);
// The passes over what the cells hold: threat marks, objects, the player, names and bars.
void draw_threat_marks(Display& d, const FrameGrids& g);
void draw_objects(Display& d, const FrameGrids& g);
void draw_own_sprite(Display& d);
void draw_names_and_bars(Display& d, FrameGrids& g);

// The bar values of this frame: the rage (0..100) and its colour, the mana percentage.
struct BarValues {
  int rage = 0, rage_colour = 0, mana = 0;
};
BarValues bar_values(const Display& d);

// The combat cool-off still holds back the terrain's body (boat, swimming) at this time.
bool combat_cooloff_running();

}  // namespace frame
