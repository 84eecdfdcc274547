#pragma once
// The display, keyboard and mouse the client core works with. The program installs the
// real ones at start; tests install a recording display and scripted input. Until
// something is installed, the stand-ins of display_placeholders.cpp answer.
#include "display/display_ops.h"
#include "display/input.h"

DisplayOps& display();
Keyboard& keyboard();
Mouse& mouse();
// Any argument may be null to keep the one in place. The objects must outlive their use.
void install_ui(DisplayOps* display_ops, Keyboard* keys, Mouse* pointer);

// The stand-ins (display_placeholders.cpp): messages go to standard output, no key is ever
// pressed, the mouse never moves.
DisplayOps& placeholder_display();
Keyboard& placeholder_keyboard();
Mouse& placeholder_mouse();
