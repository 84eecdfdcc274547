#pragma once
// The deliveries of a player whose login read none: the database was not answering when he
// entered (a server that starts its own database beside it lets the first login of a
// session in before the database answers), or its answer to his login was lost. Once it
// answers, his account's deliveries are read and handed out as the delivery bot hands out
// a login's, parcel by parcel, each claimed with its receipt (deliveries.h), during his
// play; he is told of each as it comes.

// At the end of his entry: whether his login read the account's deliveries.
void note_login_deliveries(int slot, bool read);
// Each second: reads the deliveries of the players whose login read none, once the
// database answers, and hands them out.
void hand_out_late_deliveries();
