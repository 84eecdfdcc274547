#include "social/social_features.h"

#include "social/brewing.h"
#include "social/clans.h"
#include "social/install_commands.h"
#include "social/merchant_lists.h"
#include "social/speech.h"

// Each feature's entries; a feature not built yet keeps the seam's placeholders.
void install_social_features() {
  install_commands();
  install_speech();
  install_kegs();
  install_clans();
  install_merchants();
}
