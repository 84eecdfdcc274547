#pragma once
// Items sent to a character outside the game (attachments of priority mail, deliveries
// addressed to the character) handed to him in the game, once a minute.

// Gives the slot's player what waits for him on this server: each row is marked received
// first and its item given only when this run marked it, so nothing is given twice.
void check_mail(int slot);
