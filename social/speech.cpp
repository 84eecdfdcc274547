#include "social/speech.h"

#include "services/world_features.h"
#include "social/chat.h"
#include "social/conversations.h"
#include "social/npc_talk.h"
#include "world/creatures/lookups.h"
#include "world/creatures/sentient.h"

void install_speech() {
  world_features.load_conversations = [] { convos.load(); };
  world_features.chat = chat;
  // Only a creature of the registry speaks as a non-player character.
  world_features.send_npc_reply = [](int to, const std::string& text, Sentient* speaker) {
    send_npc_reply(to, text, speaker ? get_monster_ptr(speaker->id) : nullptr);
  };
}
