/*
 * Returns Allegro's identification text; the macro keeps allegro.h from redefining main.
 */
#define ALLEGRO_NO_MAGIC_MAIN
#include "client/graphics_library.h"

#include <allegro.h>

const char* graphics_library_id() { return allegro_id; }
