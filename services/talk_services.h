#pragma once
// What the player actions ask of the conversations (social/quest_features.cpp and
// social/speech.cpp install them). Without them nobody answers.
#include <cstdint>
#include <string>

class Sentient;

struct TalkServices {
  // Talking to the creature on a square, with the client's checksums of the player's
  // inventory and bank (what he holds need not be sent again when they match).
  void (*talk_to_square)(int slot, int x, int y, uint32_t carried, uint32_t bank) = [](int, int, int, uint32_t,
                                                                                      uint32_t) {};
  // A non-player character's words, split into lines on "::": to player `to`, or (to -1)
  // to the players who can see the speaker.
  void (*npc_reply)(int to, const std::string& text, Sentient* speaker) = [](int, const std::string&, Sentient*) {};
};

inline constinit TalkServices talk_services;
