#pragma once
// Hiding in the shadows ("I"), identifying and uncursing.
#include <string>

// The "I" request, handed the text after its letter and blank.
void hide_in_shadows(int id, const std::string& text);
