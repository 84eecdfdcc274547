/*
 * Runs the install function of each social feature in turn; a new feature with a seam to fill
 * needs its own call in this list.
 */
#include "social/social_features.h"

#include "social/brewing.h"
#include "social/clans.h"
#include "social/crafting.h"
#include "social/ctf.h"
#include "social/merchant_lists.h"
#include "social/parties.h"
#include "social/quest_features.h"
#include "social/ships.h"
#include "social/speech.h"

void install_social_features() {
  install_speech();
  install_kegs();
  install_clans();
  install_crafting();
  install_quests();
  install_parties();
  install_ctf();
  install_ships();
  install_merchants();
}
