// The dungeon master speaking to everyone, setting the game clock and the moon, running a
// line of Lua, and the server's tracing, packet-dump and date.
#include <optional>
#include <string>

#include "common/game_calendar.h"
#include "common/log.h"
#include "common/message_colours.h"
#include "common/net/socket.h"
#include "common/utils.h"
#include "services/game_clock.h"
#include "services/messages.h"
#include "services/script_hooks.h"
#include "services/server_state.h"
#include "social/dm_server_commands.h"
#include "social/staff_scan.h"

void dm_sms(CommandContext& ctx) { server_msg(ctx.args, 0, -1); }

void dm_dm(CommandContext& ctx) { server_msg("DM: " + ctx.args, COLOUR_DM_SPEECH, -1); }

void dm_settime(CommandContext& ctx) {
  const std::optional<int> minute = scan_first_int(ctx.args);
  if (!minute || *minute < 0 || *minute >= MINUTES_PER_DAY) {
    send_time(ctx.id, false);
    net.sckSend(ctx.id, "M usage: settime [0-%d]", MINUTES_PER_DAY - 1);
    return;
  }
  world_time = *minute;
  send_world_time(ctx.id);
  net.sckSend(ctx.id, "M Time set!");
}

void dm_setphase(CommandContext& ctx) {
  const std::optional<int> phase = scan_first_int(ctx.args);
  // The phase is a day of the eight-day cycle: the full and new moon and the client's
  // picture of the moon know no negative one.
  if (!phase || *phase < 0) {
    net.sckSend(ctx.id, "M current phase is %d", moon_phase);
    net.sckSend(ctx.id, "M usage: setphase [0-%d]", MOON_CYCLE_DAYS - 1);
    return;
  }
  moon_phase = *phase % MOON_CYCLE_DAYS;
  send_world_time(ctx.id);
  net.sckSend(ctx.id, "M Moon phase set!");
}

void dm_lua(CommandContext& ctx) { script_test_lua(ctx.id, ctx.args); }

void dm_trace(CommandContext& ctx) {
  if (ctx.args == "on" || ctx.args == "1") trace_on = true;
  if (ctx.args == "off" || ctx.args == "0") trace_on = false;
  net.sckSend(ctx.id, "M Trace is %s", trace_on ? "on" : "off");
}

void dm_date(CommandContext& ctx) { send_message(ctx.id, today_string(), false, false); }

void dm_pktdump(CommandContext&) { pktdump_on = !pktdump_on; }
