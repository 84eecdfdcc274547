#pragma once
// The purchases the outside shop sends back in the database table pmerchbuyreq.

// Carries out the purchases of buyers in the game (at most 100 a run, oldest first); rows
// of absent buyers and busy merchants wait, rows that cannot be served are dropped. The
// database's thread reads them, the loop weighs them, the thread deletes each one served,
// as a move of goods (services/database/goods_moves.h), and the sale is made once its row
// is known to be gone: none is sold twice. One run at a time; nothing without a database.
void check_pmerchbuyreq_table();
