// PLACEHOLDERS until the field of view exists (see field_of_view.h).
#include "server/field_of_view.h"

void compute_and_send_fov(Player*, int, int, int) {}
void update_everyones_fov_by_level(int) {}
