#pragma once
// What the player actions ask of the conversations (social/quest_features.cpp and
// social/speech.cpp install them). Without them nobody answers.
#include <string>

class Sentient;

struct TalkServices {
  // Talking to the creature on a square: the talk request line ("t x y ...") as the
  // player's client sends it.
  void (*talk_to_square)(const std::string& request, int slot) = [](const std::string&, int) {};
  // A non-player character's words, split into lines on "::": to player `to`, or (to -1)
  // to the players who can see the speaker.
  void (*npc_reply)(int to, const std::string& text, Sentient* speaker) = [](int, const std::string&, Sentient*) {};
};

inline constinit TalkServices talk_services;
