// Arbitrary clan file text through the clan file reader: nothing may crash or trip a
// sanitizer, no member has an empty name, and a clan the reader accepts has its full name
// and at least three members.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "social/clans.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Clan clan;
  const int rc = clan.read(std::string(reinterpret_cast<const char*>(data), size));
  if (rc != 0 && rc != 2) std::abort();
  for (const ClanMember& m : clan.members)
    if (m.name.empty()) std::abort();
  if (rc == 0 && (clan.full_name.empty() || clan.members.size() < CLAN_RATIFIED_MEMBERS)) std::abort();
  clan.get_leader();
  return 0;
}
