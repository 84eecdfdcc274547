#pragma once
// The merchants players own, apart from trade in the game: the registry questions other
// rules ask (how many a character owns, find one, remove a character's), and the weekly
// upkeep that takes a merchant token from those whose owners pay no subscription.
#include <string>

class Monster;

// The owner's merchants in the world (kind 'P'); containers do not count.
int count_player_merchants_named(const std::string& owner);
// The first player merchant of that name and owner; null when none.
Monster* find_player_merchant(const std::string& name, const std::string& owner);
// Removes every creature the owner owns (containers only in single-player mode); how many.
int remove_player_merchants_of(const std::string& owner);
// The weekly upkeep: a token from each gold-paid player merchant whose owner has no
// subscription, taken once the database's thread has told who subscribes. Runs at most
// once per UTC week, however often it is called in it; nothing without a database.
void check_player_merchant_subscriptions();
// Lets the next call run the upkeep again within the same week (tests).
void forget_last_player_merchant_upkeep();
