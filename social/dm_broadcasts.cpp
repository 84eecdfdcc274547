// The dungeon master speaking to everyone, setting the game clock and the moon, running a
// line of Lua, and the server's tracing, packet-dump and date.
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
#include "social/staff_arguments.h"

void cmd_broadcast_server_message(CommandContext& ctx) { server_msg(ctx.args, 0, -1); }

void cmd_broadcast_staff_message(CommandContext& ctx) { server_msg("DM: " + ctx.args, COLOUR_DM_SPEECH, -1); }

void cmd_set_game_time(CommandContext& ctx) {
  int minute = -1;
  if (!StaffArgs(ctx.args).number(minute) || minute < 0 || minute >= MINUTES_PER_DAY) {
    send_time(ctx.id, false);
    net.sckSend(ctx.id, "M usage: settime [0-%d]", MINUTES_PER_DAY - 1);
    return;
  }
  world_time = minute;
  send_world_time(ctx.id);
  send_message(ctx.id, "Time set!");
}

void cmd_set_moon_phase(CommandContext& ctx) {
  int phase = -1;
  // The phase is a day of the eight-day cycle: the full and new moon and the client's
  // picture of the moon know no negative one.
  if (!StaffArgs(ctx.args).number(phase) || phase < 0) {
    net.sckSend(ctx.id, "M current phase is %d", moon_phase);
    net.sckSend(ctx.id, "M usage: setphase [0-%d]", MOON_CYCLE_DAYS - 1);
    return;
  }
  moon_phase = phase % MOON_CYCLE_DAYS;
  send_world_time(ctx.id);
  send_message(ctx.id, "Moon phase set!");
}

void cmd_run_lua(CommandContext& ctx) { script_test_lua(ctx.id, ctx.args); }

void cmd_switch_trace(CommandContext& ctx) {
  if (ctx.args == "on" || ctx.args == "1") trace_on = true;
  if (ctx.args == "off" || ctx.args == "0") trace_on = false;
  net.sckSend(ctx.id, "M Trace is %s", trace_on ? "on" : "off");
}

void cmd_show_date(CommandContext& ctx) { send_message(ctx.id, today_string()); }

void cmd_toggle_packet_dump(CommandContext&) { pktdump_on = !pktdump_on; }
