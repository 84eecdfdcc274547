#pragma once
// Paid experience bonuses ("happy hours"): a sponsor buys minutes of multiplied experience
// for one server, as rows of the database's bonus table; the server runs them one after
// the other in row order, one minute at a time.

#include <string>

// The experience multiplier now in force (1.0 when no happy hour runs) and its sponsor.
extern float happy_hour_multiplier;
extern std::string happy_hour_sponsor;

// The largest multiplier a bonus row may set; a row asking for more (or for none) is
// refused, as experience is multiplied by it.
constexpr float MAX_HAPPY_HOUR_MULTIPLIER = 100.0f;

// Once a minute: asks the database's thread for the first bonus of this server with
// minutes left, which counts one of its minutes off; once the answer is in, the bonus runs
// and every player is told when a happy hour begins or ends. Without a database
// connection no happy hour runs.
void update_happy_hour();
