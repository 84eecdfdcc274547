#pragma once
// The display, keyboard and mouse the client core works with. The program installs the
// real ones at start; tests install a recording display and scripted input. Until
// something is installed, the headless ones answer (display/headless_ui.h).
#include "display/display_ops.h"
#include "display/input.h"

DisplayOps& display();
Keyboard& keyboard();
Mouse& mouse();
// Any argument may be null to keep the one in place. The objects must outlive their use.
void install_ui(DisplayOps* display_ops, Keyboard* keys, Mouse* pointer);
