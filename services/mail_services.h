#pragma once
// What the player timer asks of the mail (social/merchant_features.cpp installs it).
// Without mail no letter waits for anyone.
struct MailServices {
  // Tells the player of letters waiting for him.
  void (*check)(int slot) = [](int) {};
};

inline constinit MailServices mail_services;
