// Stand-in for the interface modes other than the normal one, until they are built: a
// key read in any of them does nothing.
#include "display/interface_modes.h"

void do_non_normal_mode() {}
