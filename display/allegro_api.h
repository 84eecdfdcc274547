#pragma once
// The graphics library as the display's sources include it: the program has its own main,
// so the library must not rename it; the PNG add-on comes with it.
#define ALLEGRO_NO_MAGIC_MAIN
#include <allegro.h>
#include <loadpng.h>
