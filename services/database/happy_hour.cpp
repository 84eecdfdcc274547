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
#include "services/database/query_thread.h"
#include "services/messages.h"

float happy_hour_multiplier = 1.0f;
std::string happy_hour_sponsor;

namespace {

bool is_usable_multiplier(float value) {
  return std::isfinite(value) && value > 0.0f && value <= MAX_HAPPY_HOUR_MULTIPLIER;
}

// This minute's bonus row of the server, as the database's thread read it.
struct BonusRow {
  std::string value, owner, minutes_left;
};

// On the database's thread: the first bonus of the server with minutes left, a minute of it
// counted off (a refused bonus still uses up its minutes, so that the ones after it can
// run). Nothing when there is none.
std::optional<BonusRow> take_running_bonus(const std::string& server_id) {
  std::optional<DbRows> rows = db_query(
      "select bonusNr, bonusValue, bonusOwner, bonusMinutesLeft from bonus where bonusServer='" +
      db_escape(server_id) + "' and bonusType='xp' and bonusMinutesLeft>0 order by bonusNr limit 1");
  if (!rows || !rows->next()) return std::nullopt;
  const std::optional<int64_t> number = rows->int_column(0, INT64_MIN, INT64_MAX);
  if (number) {
    db_execute(sprintf_to_string("update bonus set bonusMinutesLeft=bonusMinutesLeft-1 where bonusNr=%lld",
                                 static_cast<long long>(*number)));
  }
  return BonusRow{rows->text(1), rows->text(2), rows->text(3)};
}

bool bonus_check_running = false;

// On the loop: the bonus in force from now on, and the players told of a change.
void apply_bonus(const std::optional<BonusRow>& row) {
  const float previous_multiplier = happy_hour_multiplier;
  const std::string previous_sponsor = happy_hour_sponsor;
  happy_hour_multiplier = 1.0f;
  happy_hour_sponsor.clear();
  if (row) {
    const float value = str_to_float(row->value);
    if (is_usable_multiplier(value)) {
      happy_hour_multiplier = value;
      happy_hour_sponsor = row->owner;
      writelog("PAID XP BONUS: val=%f timeleft=%s, owner=%s", static_cast<double>(happy_hour_multiplier),
               row->minutes_left.c_str(), happy_hour_sponsor.c_str());
    } else {
      writelog("PAID XP BONUS refused: val=%s, owner=%s", row->value.c_str(), row->owner.c_str());
    }
  }
  if (happy_hour_multiplier == previous_multiplier) return;
  if (happy_hour_multiplier == 1.0f) {
    server_msg("XP Happy hour has ended! Thank you " + previous_sponsor + "!", COLOUR_HAPPY_HOUR, -1);
  } else {
    server_msg(sprintf_to_string("XP Happy hour has begun (%.1fx xp)", static_cast<double>(happy_hour_multiplier)) +
                   " ... brought to you by " + happy_hour_sponsor + "!",
               COLOUR_HAPPY_HOUR, -1);
  }
}

}  // namespace

void update_happy_hour() {
  if (bonus_check_running) return;
  // Without a connection the minutes cannot be counted off: the bonus waits for the
  // database to come back rather than running unpaid.
  if (database_state() != DatabaseState::connected) return apply_bonus(std::nullopt);
  bonus_check_running = ask_database<std::optional<BonusRow>>(
      "happy hour", [server = server_config.get("server_id")] { return take_running_bonus(server); },
      [](std::optional<std::optional<BonusRow>> row) {
        bonus_check_running = false;
        apply_bonus(row ? *row : std::nullopt);
      });
  if (!bonus_check_running) apply_bonus(std::nullopt);
}
