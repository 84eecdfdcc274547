// The two holds of the stocks, the staff's and the account's, kept apart in one status.
#include "world/creatures/player.h"

void Player::hold_for_account() {
  if (account_hold_) return;
  staff_stocks_aside_ = health[HN_IN_STOCKS];
  health[HN_IN_STOCKS] = ACCOUNT_STOCKS;
  account_hold_ = true;
}

bool Player::release_account_hold() {
  if (!account_hold_) return health[HN_IN_STOCKS] == 0;
  account_hold_ = false;
  health[HN_IN_STOCKS] = staff_stocks_aside_;
  staff_stocks_aside_ = 0;
  return health[HN_IN_STOCKS] == 0;
}

int Player::staff_stocks() const { return account_hold_ ? staff_stocks_aside_ : health[HN_IN_STOCKS]; }

void Player::count_down_staff_stocks_aside() {
  if (account_hold_ && staff_stocks_aside_ > 0) --staff_stocks_aside_;
}

void Player::reset_health() {
  Sentient::reset_health();
  staff_stocks_aside_ = 0;
  // The account's rule holds him as long as the characters who caused it are in the game.
  if (account_hold_) health[HN_IN_STOCKS] = ACCOUNT_STOCKS;
}
