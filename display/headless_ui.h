#pragma once
// The display, keyboard and mouse for a client without a screen (the client core's choice
// until the program installs the real ones, and the tests' neutral set): messages go to
// standard output, nothing is drawn, no key is ever pressed, the mouse never moves.
#include "display/display_ops.h"
#include "display/input.h"

DisplayOps& headless_display();
Keyboard& headless_keyboard();
Mouse& headless_mouse();
