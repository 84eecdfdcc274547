#pragma once
// The purchases the outside shop sends back in the database table pmerchbuyreq.

// Carries out the purchases of buyers in the game (at most 100 a run, oldest first); rows
// of absent buyers and busy merchants wait, rows that cannot be served are dropped. Each
// row is deleted before its sale, so that none is sold twice. Nothing without a database.
void check_pmerchbuyreq_table();
