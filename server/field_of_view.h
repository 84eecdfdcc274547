#pragma once
// What the server core calls of the field of view (world/view/field_of_view.h).
#include "world/view/field_of_view.h"

inline void update_everyones_fov_by_level(int level) { update_everyones_fov(level); }
