// Stand-in for playing a weapon's own sample file, until it is built: nothing is played,
// so the caller falls back to the sound kind.
#include "client/sound.h"

bool Sound::play_sample_file(const std::string&, int) { return false; }
