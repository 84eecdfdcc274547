#pragma once
// A level whose feature file could not be read when it loaded plays without its features,
// and the file is kept as it is until a read succeeds (world/levels/smap.h, features_held):
// an edit of its features meanwhile could only be written over the file, or put a second
// feature on a square the file holds one on, so it is refused with a word to whoever made it.
class SMap;

// Whether the player in the slot may change the level's features now; when not, he is told
// so and the refusal is logged.
bool features_may_change(int slot, const SMap& map);
