// The merchants as the rules and the player actions reach them, and the mail the player
// timer asks about.
#include "services/mail_services.h"
#include "services/merchant_services.h"
#include "social/merchant_lists.h"
#include "social/player_merchants.h"
#include "social/priority_mail.h"

void install_merchants() {
  merchant_services.end_session = end_merchant_session;
  merchant_services.remove_player_merchants_of = [](const std::string& owner) { remove_player_merchants_of(owner); };
  merchant_services.count_player_merchants_of = count_player_merchants_named;
  mail_services.check = check_mail;
}
