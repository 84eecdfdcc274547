#pragma once
// The current user-interface mode (InterfaceMode), written by the client core and the
// display's modes, read by both and by the client scripts.
#include "client/interface_mode.h"

extern int gc_interface_mode;
