#pragma once
// Buffs shared between nearby players: a player who holds the banner item in his shield
// hand lends his permanent shareable buffs to every player within 7 squares on his level.
// A lent buff is stored as -2 - (lender's slot) and lapses as soon as the lender no longer
// qualifies. Run once a second.
void update_shared_buffs();
