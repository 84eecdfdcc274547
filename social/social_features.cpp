#include "social/social_features.h"

#include "services/world_features.h"

// Each feature's entries; a feature not built yet keeps the seam's placeholders.
void install_social_features() {}
