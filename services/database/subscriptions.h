#pragma once
// Paid subscriptions: rows of the database's subscription table, one per account and
// period, ending at subEnd.
#include <string>

// Whether the character's account (from the accounts file) has a subscription running now;
// false for a character of no account and without a database connection.
bool character_has_subscription(const std::string& name);
// The same for an account.
bool account_has_subscription(const std::string& account);
