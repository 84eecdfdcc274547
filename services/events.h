#pragma once
// Visual events ("E" lines) and their cancellation ("e"), sent to the ready players of a
// level who are close enough to see them. The kinds are the shared EVENT_ codes.
#include "common/event_types.h"

// An event of creature `id` at (x, y) on the level, with a target square (tx, ty), or
// (-1, -1) for none.
void send_event(int level, int id, int x, int y, int typ, int styp, int tx, int ty);
// The same at the position and level of creature `id`; nothing when it does not exist.
void simple_send_event(int id, int typ, int styp, int tx, int ty);
// "e" with level, a, b, c, d to every ready player on the level.
void cancel_event(int level, int a, int b, int c, int d);

// The subtype of the magic event that shows a player learned or took on something.
constexpr int MAGIC_EVENT_LEARNED = 6;
// That magic event at the player.
void show_magic(int id);
