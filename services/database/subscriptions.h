#pragma once
// Paid subscriptions: rows of the database's subscription table, one per account and
// period, ending at subEnd.
#include <string>

// Whether the character's account (from the accounts file) has a subscription running now;
// false for a character of no account and without a database connection. The scripts ask
// this and wait for the answer (query_thread.h, ask_database_now).
bool character_has_subscription(const std::string& name);
// The same for an account.
bool account_has_subscription(const std::string& account);
// On the database's thread: the same question as a statement of a job.
bool account_subscribes(const std::string& account);
// The slot's player's subscriber flag brought up to date once the database answers; left
// as it is without an answer.
void refresh_subscriber(int slot);
