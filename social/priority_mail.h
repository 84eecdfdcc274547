#pragma once
// Items sent to a character outside the game (attachments of priority mail, deliveries
// addressed to the character) handed to him in the game, once a minute.
#include <optional>
#include <string>

#include "common/items/item.h"

// Gives the slot's player what waits for him on this server. The rows are read first and
// weighed on the loop (read_mail_goods); the database's thread then marks each row that
// gives something received, as a move of goods (services/database/goods_moves.h), and the
// item is given only when this run marked it, so nothing is given twice; a player gone by
// then has the row waiting again. A row that gives nothing as it stands is left waiting,
// unmarked, and said once in the log. One run per player at a time.
void check_mail(int slot);

// What a row gives: its item text and quantity text as the outside service wrote them
// (text columns), read on the loop (the item's text form asks the item definitions).
// Nothing, with the reason in `why`, when the row cannot be handed out as it stands: a
// quantity that is no whole number from 1 up (read_whole_number: blanks around it and a
// leading '+' are taken, "7.0" and "1e1" are not), an item this server does not know, an
// item with the bank's mark (the only flag of an item code a pack never holds: cursed,
// no-drop, blessed and unidentified items are carried as they are), or an item whose name
// holds a control byte (its line in the saved files would break).
struct MailGoods {
  Item item;
  int quantity = 0;
};
std::optional<MailGoods> read_mail_goods(const std::string& item_text, const std::string& quantity_text,
                                         std::string& why);
