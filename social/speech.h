#pragma once
// Puts speech in the world-features seam: loading the conversations, chat, and the lines of
// non-player characters. Called once by install_social_features.
void install_speech();
