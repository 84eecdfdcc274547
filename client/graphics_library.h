#pragma once
// The graphics library's identification text ("Allegro 4.4.3, Unix"), shown at start-up.
const char* graphics_library_id();
