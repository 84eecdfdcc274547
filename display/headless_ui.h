#pragma once
// The display, keyboard and mouse of the display subsystem without a screen (the tests'
// neutral set): the client's console display (messages to standard output, nothing
// drawn), answering what the client scripts ask and drawing the title scene's sprites from
// the display object as the screen display does; no key is ever pressed, the mouse never
// moves.
#include "client/display_ops.h"
#include "client/input_devices.h"

DisplayOps& headless_display();
Keyboard& headless_keyboard();
Mouse& headless_mouse();
