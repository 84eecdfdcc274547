// PLACEHOLDERS until the field of view lands (see field_of_view.h): nothing is sent.
#include "world/view/field_of_view.h"

int compute_and_send_fov(Player* p, int, int, int) { return p ? 0 : 1; }
void update_everyones_fov(Sentient*, int, int, int) {}
void update_everyones_fov(int) {}
void update_everyones_fov(int, int, int) {}
void update_fov(int) {}
void send_sent_update(int, bool, int) {}
void make_players_forget_mob_name(int) {}

#include "world/view/view_services.h"
int get_ctf_team(int) { return 0; }
