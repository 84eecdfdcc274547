#pragma once
// Items sent to a character outside the game (attachments of priority mail, deliveries
// addressed to the character) handed to him in the game, once a minute.

// Gives the slot's player what waits for him on this server: the database's thread marks
// each row received first, as a move of goods (services/database/goods_moves.h), and the
// item is given only when this run marked it, so nothing is given twice; a player gone by
// then has the row waiting again. One run per player at a time.
void check_mail(int slot);
