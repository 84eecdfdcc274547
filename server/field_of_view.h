#pragma once
// What the server core calls of the field of view: recomputing what players see and
// sending them what changed.
//
// PLACEHOLDERS (field_of_view_placeholders.cpp): the field of view is not built yet; the
// calls send nothing.
class Player;

// Recomputes and sends one player's view.
void compute_and_send_fov(Player* p, int x, int y, int level);
// Recomputes and sends the view of every player on the level.
void update_everyones_fov_by_level(int level);
