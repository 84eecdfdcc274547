#pragma once
// The display, keyboard and mouse the client core works with. The program installs the
// real ones at start; tests install a recording display and scripted input. Until
// something is installed, the client's own screenless ones answer (console_ui.h).
#include "client/display_ops.h"
#include "client/input_devices.h"

DisplayOps& display();
Keyboard& keyboard();
Mouse& mouse();
// Any argument may be null to keep the one in place. The objects must outlive their use.
void install_ui(DisplayOps* display_ops, Keyboard* keys, Mouse* pointer);
