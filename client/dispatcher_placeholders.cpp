// Stand-ins for the handling of the server's lines and the object registry, until they
// are built: every line is left unhandled, nothing is known of the world.
#include "client/dispatcher.h"
#include "client/object_registry.h"

bool process_pkt(const std::string&) { return false; }
void save_map_memory() {}
void clear_ids() {}
void clear_party() {}
bool being_at(int, int, BeingView&) { return false; }
void for_each_being(void (*)(const BeingView&, void*), void*) {}
int deteriorate() { return 0; }
bool move_missiles(int) { return false; }
bool move_particles(int) { return false; }
void add_particle(float, float, int, int, int, int, float, float) {}
