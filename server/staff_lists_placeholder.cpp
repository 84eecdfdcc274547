// PLACEHOLDER until the staff lists exist (see staff_lists.h).
#include "server/staff_lists.h"

int load_staff_lists() { return 0; }
