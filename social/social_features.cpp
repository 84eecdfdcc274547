#include "social/social_features.h"

#include "services/world_features.h"
#include "social/speech.h"

// Each feature's entries; a feature not built yet keeps the seam's placeholders.
void install_social_features() {
  install_speech();
}
