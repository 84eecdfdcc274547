#pragma once
// Server control, broadcasts and reloads: messages to everyone, the clock and the moon, reloading
// the configuration, items, scripts, conversations, spells, clans and staff lists, running Lua,
// shutting down, traces and dumps. Each handler reads its arguments from the context and answers
// the sender; the table of words is dm_command_words.cpp. The handlers live in
// dm_broadcasts.cpp, dm_reloads.cpp and cmd_shut_down_server.cpp.
#include "social/command_context.h"

void cmd_broadcast_server_message(CommandContext& ctx);      // sms/svmsg/smsg/srvmsg
void cmd_broadcast_staff_message(CommandContext& ctx);       // dm
void cmd_set_game_time(CommandContext& ctx);                 // settime
void cmd_set_moon_phase(CommandContext& ctx);                // setphase
void cmd_reload_configuration(CommandContext& ctx);          // crcs/reloadconfig/rc
void cmd_reload_items(CommandContext& ctx);                  // reloaditems/ri
void cmd_reload_scripts(CommandContext& ctx);                // reloadscripts/rs
void cmd_reload_conversations(CommandContext& ctx);          // reloadconv/rconv
void cmd_reload_spells(CommandContext& ctx);                 // reloadspells/rspells
void cmd_run_lua(CommandContext& ctx);                       // lua
void cmd_reload_clans(CommandContext& ctx);                  // reloadclans
void cmd_reload_staff_lists(CommandContext& ctx);            // reloadgms
void cmd_shut_down_server(CommandContext& ctx);              // shutdown/restart/reboot
void cmd_switch_trace(CommandContext& ctx);                  // trace/trc
void cmd_dump_player_merchants(CommandContext& ctx);         // pmerchdump
void cmd_check_merchant_subscriptions(CommandContext& ctx);  // merchcleanup
void cmd_show_date(CommandContext& ctx);                     // date
void cmd_toggle_packet_dump(CommandContext& ctx);            // pktdump
