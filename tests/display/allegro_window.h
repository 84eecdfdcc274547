#pragma once
// The X window of the graphics library's windowed mode (0 without one). Apart from the
// display's headers: the X headers declare a type named Display too.
unsigned long allegro_window();
