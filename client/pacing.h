#pragma once
// The pace of play: how long a step takes on the player's ground, and how often a frame
// is drawn.

// The move delay on a tile: 1.5 times on tiles 44 and 47, twice on 43 and 64, 2.5 times
// on deep water (unless piloting a ship), truncated to whole milliseconds. A dungeon
// master, a dead or a mounted player (`exempt`) keeps the base delay.
int move_delay_on_tile(int base_delay, int tile, bool exempt, bool piloting);

// Milliseconds between frames: 0 without the limit (a frame every pass), with smooth
// scrolling 1000 / (tile size + 10), else 1000 / 35.
int frame_interval_ms(bool no_fps_limit, bool smooth_scrolling, int tile_size);
