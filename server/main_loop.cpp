#include "server/main_loop.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "actions/player_timer.h"
#include "common/id_pool.h"
#include "common/log.h"
#include "common/net/frame.h"
#include "common/net/socket.h"
#include "platform/clock.h"
#include "platform/cpu_time.h"
#include "rules/monster_ai.h"
#include "server/connections.h"
#include "server/console_signals.h"
#include "server/dispatcher.h"
#include "server/pass_causes.h"
#include "server/pass_times.h"
#include "server/sessions/bans.h"
#include "server/sessions/leaving.h"
#include "server/sessions/login.h"
#include "server/timers.h"
#include "server/world_save.h"
#include "services/database/player_waits.h"
#include "services/database/query_thread.h"
#include "services/game_clock.h"
#include "services/player_log_budget.h"
#include "services/server_flags.h"
#include "services/server_state.h"
#include "social/commands.h"
#include "social/staff_jobs.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"


namespace {

constexpr int PASS_SLEEP_MS = 10;
constexpr int AUTOBAN_OFFENCES = 5;

// What Socket::get_message answers.
constexpr int GOT_MESSAGE = 1;
constexpr int NOTHING_YET = -1;
constexpr int SOCKET_ERROR = -2;
constexpr int SOCKET_CLOSED = -3;
constexpr int READ_TIMEOUT = -5;
constexpr int FRAMING_ERROR = 0;

void log_long_pass(long long pass, int64_t wall_us, const platform::ThreadUsage& used) {
  const std::string causes = pass_causes_summary();
  writelog("pass %lld took %lld.%03lld ms, %lld.%03lld ms of it on the processor; %lld waits, %lld preemptions; %s",
           pass, static_cast<long long>(wall_us / 1000), static_cast<long long>(wall_us % 1000),
           static_cast<long long>(used.cpu_us / 1000), static_cast<long long>(used.cpu_us % 1000),
           static_cast<long long>(used.waits), static_cast<long long>(used.preemptions),
           causes.empty() ? "no part over 0.2 ms" : causes.c_str());
}

// What a player's line is, for the record of a long pass: its letter, and a command's word
// after it; never what he says or a command's arguments.
std::string line_kind(const std::string& line) {
  if (line.rfind("T /", 0) != 0) return line.substr(0, 1);
  const size_t end = line.find_first_of(" ;", 3);
  return line.substr(0, end);
}

}  // namespace

MainLoop::MainLoop() : loop_start_second_(clock_seconds()) {}

void MainLoop::pass() {
  // The scripts' questions to the database hold the pass no longer than its budget in all.
  const DatabasePassBudget database_budget;
  // Everything the pass says to a player leaves in one write when it ends.
  net.hold_output();
  begin_pass_causes();
  update_clock(loop_start_second_);
  {
    const PassSection section("connections");
    // What the database's thread found since the last pass.
    take_database_answers();
    // One question to the kernel for every socket: only those with something to say are
    // accepted from and read below.
    net.poll_ready();
    if (net.listener_ready()) check_for_new_connections();
  }
  // The passes between two rounds open no group send.
  const bool monster_slice = monster_round_.due();
  if (monster_slice) {
    const PassSection section("monster tick");
    // Everything the monsters make the server say leaves as one packet per player.
    net.set_group_send();
    monster_round_.step();
    net.group_send_flush();
  }
  {
    const PassSection section("timers");
    misc_timers();
  }
  if (!is_turn_based()) {
    const PassSection section("player timer");
    plyr_timer();
  }
  // A slice of the monsters' tick is the pass's largest work: a staff job's step (some
  // milliseconds) waits for a pass without one rather than lengthen this one.
  if (!monster_slice) {
    const PassSection section("staff jobs");
    // Long staff work goes on by one step; the commands typed after a finished job run now.
    for (int slot : run_staff_jobs()) run_waiting_commands(slot);
  }
  bool anybody_here = false;
  for (int slot = 0; slot < MAX_PLAYERS; ++slot) {
    // A link-dead player keeps his slot but has no connection to read.
    if (player_ids.is_free(slot) || player_table[slot].leaving) continue;
    anybody_here = anybody_connected_ = true;
    if (player_table[slot].offences >= AUTOBAN_OFFENCES) {
      ban_player(slot, "THE AUTOBANNER", "autobanned: offense count 5");
      continue;
    }
    // What he sends while his staff job runs waits for its replies; meanwhile he is waiting
    // on the server, not silent.
    if (staff_job_running(slot)) {
      player_table[slot].idle_count = 0;
      continue;
    }
    // A player whose request waits for the database is heard once it has answered.
    if (!player_waiting_for_database(slot) && net.slot_ready(slot)) read_from(slot);
  }
  {
    const PassSection section("level files");
    // Tiles the pass changed reach the level files once, however many there were.
    save_edited_levels();
    // The item rows of a level loaded in play, made a share a pass before a save needs them.
    make_item_rows_ahead();
    // What the pass handed to the store (a player who left, a level unloaded) is saved now,
    // behind the loop.
    run_saves();
  }
  {
    const PassSection section("login");
    // The new characters whose file the save's thread has put on disk.
    admit_saved_characters();
  }
  const PassSection section("output");
  net.release_output();
  if (!anybody_here && anybody_connected_ && exit_when_empty) {
    writelog("server is empty: exiting");
    quit_flag = 1;
  }
  // A local server whose client never reached it (it ended, or failed to log in) would
  // hold the port for ever: nobody comes to leave it empty.
  if (exit_when_empty && !anybody_connected_ && clock_seconds() - loop_start_second_ >= LOCAL_SERVER_WAIT_SECONDS) {
    writelog("nobody connected within %d seconds: exiting", LOCAL_SERVER_WAIT_SECONDS);
    quit_flag = 1;
  }
}

void MainLoop::read_from(int slot) {
  TraceScope ts("main loop read", false);
  // Whatever his line makes the server log counts against his budget.
  const PeerLogScope peer(slot);
  switch (net.get_message(slot, message_)) {
    case GOT_MESSAGE:
      // The login line's passwords are masked.
      if (pktdump_on) writelog("id=%d [%s]", slot, loggable(message_).c_str());
      // Until its login has completed a slot is heard only for the login line and "q".
      if (player_table[slot].in_use) {
        const PassSection section("line", line_kind(message_));
        process_packet(slot, message_);
      } else {
        const PassSection section("login");
        handle_line_before_login(slot, message_);
      }
      break;
    case NOTHING_YET:
      break;
    case SOCKET_CLOSED: {
      const PassSection section("leaving");
      ts.log("socket closed for player %d - ejecting", slot);
      writelog("player %d socket closed.\n", slot);
      eject_player(slot);
      break;
    }
    case SOCKET_ERROR: {
      const PassSection section("leaving");
      ts.log("error on socket for player %d - ejecting", slot);
      writelog("player %d socket error.\n", slot);
      eject_player(slot);
      break;
    }
    case FRAMING_ERROR:
      // A peer that has not shown who it is gets no second chance to fill the log: the
      // transport's line about the broken frame is all it costs.
      if (!player_table[slot].in_use) {
        drop_connection(slot);
        break;
      }
      ts.log("message packing error for player %d - ignoring", slot);
      player_log(slot, "message packing error for player %d - ignoring", slot);
      break;
    case READ_TIMEOUT:
      ts.log("read timeout for player %d - ignoring", slot);
      player_log(slot, "read timeout for player %d - ignoring", slot);
      break;
    default:
      break;
  }
}

void run_main_loop() {
  MainLoop loop;
  // How many passes took longer than the pause between them, logged at the end when the
  // environment asks for it (DREL_PASS_TIMES set): a game whose passes overrun answers
  // its players late. Each such pass is logged too, with its processor time and how often
  // it waited in the system or was put aside: one that worked little was kept waiting.
  // The end also gives the median, the 99th percentile and the longest of every pass's
  // processor time.
  const bool report_passes = std::getenv("DREL_PASS_TIMES") != nullptr;
  record_pass_causes(report_passes);
  PassTimes processor;
  int64_t passes = 0, long_passes = 0, longest_us = 0, busy_passes = 0;
  while (quit_flag == 0) {
    platform::sleep_ms(PASS_SLEEP_MS);
    take_console_signal();
    const auto start = std::chrono::steady_clock::now();
    const platform::ThreadUsage before = report_passes ? platform::thread_usage() : platform::ThreadUsage();
    loop.pass();
    const int64_t us =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
    ++passes;
    longest_us = std::max(longest_us, us);
    if (!report_passes) {
      if (us > PASS_SLEEP_MS * 1000) ++long_passes;
      continue;
    }
    platform::ThreadUsage used = platform::thread_usage();
    used.cpu_us -= before.cpu_us;
    used.waits -= before.waits;
    used.preemptions -= before.preemptions;
    processor.record(used.cpu_us);
    if (us <= PASS_SLEEP_MS * 1000) continue;
    ++long_passes;
    if (used.cpu_us > PASS_SLEEP_MS * 1000) ++busy_passes;
    log_long_pass(passes, us, used);
  }
  if (report_passes) {
    writelog("%lld passes, %lld of them over %d ms (%lld over it on the processor); the longest %lld.%03lld ms",
             static_cast<long long>(passes), static_cast<long long>(long_passes), PASS_SLEEP_MS,
             static_cast<long long>(busy_passes), static_cast<long long>(longest_us / 1000),
             static_cast<long long>(longest_us % 1000));
    const auto ms = [](int64_t v) { return static_cast<double>(v) / 1000.0; };
    writelog("processor time per pass: p50 %.3f ms, p99 %.3f ms, max %.3f ms", ms(processor.percentile_us(0.5)),
             ms(processor.percentile_us(0.99)), ms(processor.longest_us()));
    writelog("the loop waited for the database's answer %llu times", static_cast<unsigned long long>(database_waits()));
  }
}
