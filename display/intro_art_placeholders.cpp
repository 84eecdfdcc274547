// What the intro screens borrow of a display without a screen (the headless and test
// displays): no back buffer (nothing is drawn) and nothing shown. The screen display lends
// its own (display/screen_ui.cpp).
#include "display/display_ops.h"

IntroArt DisplayOps::intro_art() { return IntroArt(); }
void DisplayOps::show_back_buffer() {}
