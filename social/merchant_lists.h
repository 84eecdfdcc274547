#pragma once
// A player next to a merchant asks for its list ("b": what it offers; "B": its terms for
// what he would sell it). The same request opens a trainer's lesson, resurrects a dead
// player at a healer and opens chests and donation boxes. A list to buy from, and an
// owner's terms at his own merchant, open a trade: the merchant is busy for him until the
// next transaction line, his leaving, moving or dying ends it.

// The buy side; `owner_view`: an owner opening his own merchant or chest.
void plyr_buy_itm(int slot, bool owner_view);
void plyr_sell_itm(int slot);
// Closes the player's open trade; the merchant he was last offered stays recorded.
void end_merchant_session(int slot);
// The merchant is the one the player was last offered a list or terms by.
bool is_open_merchant(int slot, int merchant_id);
// The merchant a list request of the player's would reach is a banker.
bool banker_at_hand(int slot);

// Puts the merchants in their seam (services/merchant_services.h) and the mail in
// services/mail_services.h.
void install_merchants();
