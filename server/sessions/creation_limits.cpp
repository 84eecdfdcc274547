/*
 * Decides whether an account may make another character, from how many it holds and how many it
 * and its address made in the last minute. new_character_refusal only checks; a creation weighs on
 * later checks once count_new_character has recorded it. Both use one table in memory, which
 * starts empty with each run of the process.
 */
#include "server/sessions/creation_limits.h"

#include <cstdint>
#include <deque>
#include <map>

#include "common/config.h"
#include "common/net/loopback.h"
#include "common/strings.h"
#include "platform/clock.h"

namespace {

constexpr int64_t MINUTE_MS = 60 * 1000;

// When each account ("a " and its name) and each address ("i " and the address) made its
// new characters of the last minute, oldest first. A key leaves once its minute is empty,
// so the table holds no more than the characters made in a minute.
std::map<std::string, std::deque<int64_t>> made;

// Times are appended in order, so it is enough to drop from the front: one recorded at 5000 still
// counts at 64999 and goes at 65000.
void forget_older_than_a_minute(int64_t now) {
  for (auto it = made.begin(); it != made.end();) {
    std::deque<int64_t>& times = it->second;
    while (!times.empty() && now - times.front() >= MINUTE_MS) times.pop_front();
    it = times.empty() ? made.erase(it) : std::next(it);
  }
}

// Counts the stored times whatever their age, so forget_older_than_a_minute must run first; find,
// unlike [], adds no key.
int made_in_the_minute(const std::string& key) {
  auto found = made.find(key);
  return found == made.end() ? 0 : static_cast<int>(found->second.size());
}

}  // namespace

int max_account_characters() {
  const int set = server_config.get_int("max_account_characters");
  // Zero or a negative setting falls back to the default, so the key cannot switch the limit off.
  return set >= 1 ? set : DEFAULT_MAX_ACCOUNT_CHARACTERS;
}

CreationRefusal new_character_refusal(const std::string& account, const std::string& address, int held) {
  // `held` leaves out the character now asked for: with a limit of 5, 4 held passes and 5 is
  // refused.
  if (held >= max_account_characters())
    return {sprintf_to_string("the account %s holds %d characters already", account.c_str(), held),
            sprintf_to_string("This account holds %d characters, as many as this server allows.", held)};
  forget_older_than_a_minute(platform::now_ms());
  if (made_in_the_minute("a " + account) >= NEW_CHARACTERS_PER_ACCOUNT_MINUTE)
    return {sprintf_to_string("the account %s made %d new characters in the last minute", account.c_str(),
                              NEW_CHARACTERS_PER_ACCOUNT_MINUTE),
            sprintf_to_string("This account has made %d new characters in the last minute; wait a minute and try "
                              "again.",
                              NEW_CHARACTERS_PER_ACCOUNT_MINUTE)};
  // Players on a loopback address all share it, so only the account's own limits apply to them.
  if (!is_loopback_address(address) && made_in_the_minute("i " + address) >= NEW_CHARACTERS_PER_ADDRESS_MINUTE)
    return {sprintf_to_string("the address %s made %d new characters in the last minute", address.c_str(),
                              NEW_CHARACTERS_PER_ADDRESS_MINUTE),
            sprintf_to_string("Your address has made %d new characters in the last minute; wait a minute and try "
                              "again.",
                              NEW_CHARACTERS_PER_ADDRESS_MINUTE)};
  return {};
}

void count_new_character(const std::string& account, const std::string& address) {
  const int64_t now = platform::now_ms();
  forget_older_than_a_minute(now);
  made["a " + account].push_back(now);
  if (!is_loopback_address(address)) made["i " + address].push_back(now);
}

void forget_new_characters() { made.clear(); }
