/*
 * Holds the process-wide program kind, which is 0 until start-up sets it.
 */
#include "common/program.h"

int program_kind = 0;
