#pragma once
// What the players' merchants sell, published once a minute to the database table
// pmerchdump for the outside shop.

// Replaces this server's rows of pmerchdump with the stock of every gold-paid player
// merchant (the gold and the tokens left out). Nothing without a database.
void dump_player_merchants_to_db();

