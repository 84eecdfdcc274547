#pragma once
// A player at a merchant: what both sides of the merchant's list ask before anything is
// listed. Each refusal is told to the player as the merchant speaks it; the chest rule
// ignores the player silently.
#include <string>

class Monster;
class Player;

// The merchant within two squares that the player addresses; -1 when none.
int find_good_npc_near_player(int slot);

struct MerchantVisit {
  int slot = -1;
  Player* player = nullptr;
  Monster* merchant = nullptr;
  int kind = 0;            // the merchant's kind letter
  std::string clan;        // the clan whose hall the player's level is; "" outside halls
  bool on_hook = false;    // the merchant stands on a house hook

  // Finds the merchant the player addresses; false (after "There's no merchant here!")
  // when there is none.
  bool begin(int slot);
  // The merchant again after a script ran; false when it is gone.
  bool refresh(int merchant_id);
  // The player may not open this chest (a chest of a player merchant's kind only).
  bool chest_forbidden() const;
  // Buy steps 4 to 13 and the sell steps: true when the player was refused.
  bool buy_refused() const;
  bool sell_refused() const;
  // A trainer's lesson the player may not take (or a trainer with nothing to teach).
  bool lesson_refused() const;
  // The player is the merchant's owner by character name.
  bool is_owner() const;
};
