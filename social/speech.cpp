#include "social/speech.h"

#include "services/talk_services.h"
#include "social/npc_reply.h"
#include "world/creatures/lookups.h"
#include "world/creatures/sentient.h"

void install_speech() {
  // Only a creature of the registry speaks as a non-player character.
  talk_services.npc_reply = [](int to, const std::string& text, Sentient* speaker) {
    send_npc_reply(to, text, speaker ? get_monster_ptr(speaker->id) : nullptr);
  };
}
