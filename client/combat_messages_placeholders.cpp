// Stand-ins until the combat messages are handled: no damage is counted.
#include "client/combat_totals.h"

int g_dpst = 0;
int g_dtpst = 0;
