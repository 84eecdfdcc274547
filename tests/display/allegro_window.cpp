/*
 * Reads the window handle straight out of Allegro's internal X11 state.
 */
#include "tests/display/allegro_window.h"

#define ALLEGRO_NO_MAGIC_MAIN
#include <allegro.h>
#include <xalleg.h>

unsigned long allegro_window() { return _xwin.window; }
