#pragma once
// Server control, broadcasts and reloads: messages to everyone, the clock and the moon, reloading
// the configuration, items, scripts, conversations, spells, clans and staff lists, running Lua,
// shutting down, traces and dumps. Each handler reads its arguments from the context and answers
// the sender; the table of words is dm_command_words.cpp. The handlers live in
// dm_broadcasts.cpp, dm_reloads.cpp and dm_shutdown.cpp.
#include "social/command_context.h"

void dm_sms(CommandContext& ctx);  // sms/svmsg/smsg/srvmsg
void dm_dm(CommandContext& ctx);  // dm
void dm_settime(CommandContext& ctx);  // settime
void dm_setphase(CommandContext& ctx);  // setphase
void dm_reloadconfig(CommandContext& ctx);  // crcs/reloadconfig/rc
void dm_reloaditems(CommandContext& ctx);  // reloaditems/ri
void dm_reloadscripts(CommandContext& ctx);  // reloadscripts/rs
void dm_reloadconv(CommandContext& ctx);  // reloadconv/rconv
void dm_reloadspells(CommandContext& ctx);  // reloadspells/rspells
void dm_lua(CommandContext& ctx);  // lua
void dm_reloadclans(CommandContext& ctx);  // reloadclans
void dm_reloadgms(CommandContext& ctx);  // reloadgms
void dm_shutdown(CommandContext& ctx);  // shutdown/restart/reboot
void dm_trace(CommandContext& ctx);  // trace/trc
void dm_pmerchdump(CommandContext& ctx);  // pmerchdump
void dm_merchcleanup(CommandContext& ctx);  // merchcleanup
void dm_date(CommandContext& ctx);  // date
void dm_pktdump(CommandContext& ctx);  // pktdump
