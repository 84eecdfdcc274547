// Stand-ins for what the intro screens borrow of the display object, until it lends them:
// no back buffer (nothing is drawn) and nothing shown.
#include "display/display_ops.h"

IntroArt DisplayOps::intro_art() { return IntroArt(); }
void DisplayOps::show_back_buffer() {}
