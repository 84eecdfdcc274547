#include "services/database/happy_hour.h"

#include <climits>
#include <cmath>
#include <optional>

#include "common/config.h"
#include "common/log.h"
#include "common/message_colours.h"
#include "common/strings.h"
#include "services/database/connection_handle.h"
#include "services/database/queries.h"
#include "services/messages.h"

float happy_hour_multiplier = 1.0f;
std::string happy_hour_sponsor;

namespace {


bool is_usable_multiplier(float value) {
  return std::isfinite(value) && value > 0.0f && value <= MAX_HAPPY_HOUR_MULTIPLIER;
}

// Takes this minute's bonus of this server, if any, into the multiplier and the sponsor and
// counts the minute off.
void take_running_bonus() {
  std::optional<DbRows> rows = db_query(
      "select bonusNr, bonusValue, bonusOwner, bonusMinutesLeft from bonus where bonusServer='" +
      db_escape(server_config.get("server_id")) + "' and bonusType='xp' and bonusMinutesLeft>0 order by bonusNr limit 1");
  if (!rows || !rows->next()) return;
  const float value = str_to_float(rows->text(1));
  if (is_usable_multiplier(value)) {
    happy_hour_multiplier = value;
    happy_hour_sponsor = rows->text(2);
    writelog("PAID XP BONUS: val=%f timeleft=%s, owner=%s", static_cast<double>(happy_hour_multiplier),
             rows->text(3).c_str(), happy_hour_sponsor.c_str());
  } else {
    writelog("PAID XP BONUS refused: val=%s, owner=%s", rows->text(1).c_str(), rows->text(2).c_str());
  }
  // A refused bonus still uses up its minutes, so that the ones after it can run.
  const std::optional<int64_t> number = rows->int_column(0, INT64_MIN, INT64_MAX);
  if (number) {
    db_execute(sprintf_to_string("update bonus set bonusMinutesLeft=bonusMinutesLeft-1 where bonusNr=%lld",
                                 static_cast<long long>(*number)));
  }
}

}  // namespace

void update_happy_hour() {
  const float previous_multiplier = happy_hour_multiplier;
  const std::string previous_sponsor = happy_hour_sponsor;
  happy_hour_multiplier = 1.0f;
  happy_hour_sponsor.clear();
  // Without a connection the minutes cannot be counted off: the bonus waits for the
  // database to come back rather than running unpaid.
  if (db) take_running_bonus();
  if (happy_hour_multiplier == previous_multiplier) return;
  if (happy_hour_multiplier == 1.0f) {
    server_msg("XP Happy hour has ended! Thank you " + previous_sponsor + "!", COLOUR_HAPPY_HOUR, -1);
  } else {
    server_msg(sprintf_to_string("XP Happy hour has begun (%.1fx xp)", static_cast<double>(happy_hour_multiplier)) +
                   " ... brought to you by " + happy_hour_sponsor + "!",
               COLOUR_HAPPY_HOUR, -1);
  }
}
