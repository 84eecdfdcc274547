// Stand-in for the intro screens while they are built: the intro answers Quit.
#include "client/intro.h"

int do_intro(std::string&, std::string&, char&, short&, short&, int&, int&) { return INTRO_QUIT; }
