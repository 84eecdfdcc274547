#include "social/social_features.h"

#include "social/brewing.h"
#include "social/clans.h"
#include "social/crafting.h"
#include "social/cron.h"
#include "social/ctf.h"
#include "social/install_commands.h"
#include "social/merchant_lists.h"
#include "social/parties.h"
#include "social/quest_features.h"
#include "social/ships.h"
#include "social/speech.h"

// Each feature's entries; a feature not built yet keeps the seam's placeholders.
void install_social_features() {
  install_commands();
  install_speech();
  install_kegs();
  install_clans();
  install_crafting();
  install_cron();
  install_quests();
  install_parties();
  install_ctf();
  install_ships();
  install_merchants();
}
