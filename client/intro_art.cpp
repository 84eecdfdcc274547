// The geometry of the intro's area, which both its drawing and its clicks follow.
#define ALLEGRO_NO_MAGIC_MAIN
#include "client/intro_art.h"

#include <allegro.h>

int IntroArt::origin_x() const { return back ? (back->w - INTRO_W) / 2 : 0; }
int IntroArt::origin_y() const { return back ? (back->h - INTRO_H) / 2 : 0; }

int IntroArt::line_height() const { return text_height(intro_font ? intro_font : font) * 11 / 10; }
