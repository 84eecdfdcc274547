#include "server/world_save.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

#include "common/config.h"
#include "common/crash_points.h"
#include "common/data/crops.h"
#include "common/log.h"
#include "common/utils.h"
#include "platform/background_writer.h"
#include "platform/batch_commit.h"
#include "platform/clock.h"
#include "platform/state_store.h"
#include "rules/pets.h"
#include "server/failure_tally.h"
#include "services/messages.h"
#include "services/player_log_budget.h"
#include "services/players_online.h"
#include "services/server_levels.h"
#include "social/brewing.h"
#include "social/goods_receipts.h"
#include "social/merchant_files.h"
#include "world/creatures/player.h"
#include "world/creatures/player_file.h"

namespace {

platform::BackgroundWriter& world_writer() {
  static platform::BackgroundWriter writer;
  return writer;
}

std::string journal_path() { return get_server_dir_path("etc", "save.journal"); }

// The batch on its way to the disk, and what the save's thread answered.
struct InFlight {
  bool active = false;
  platform::StateBatch batch;
  uint64_t receipts = 0;  // the generation of the ledger of receipts on disk with it
};
struct Answer {
  bool ready = false;
  bool committed = false;
  platform::BatchFailure failure;
};

InFlight in_flight;
std::mutex answer_mutex;
Answer answer;

bool minute_due = false;
// While saves fail: the failures said and counted, when to try again, the players told.
FailureTally save_failures;
int64_t retry_at_ms = 0;
std::set<std::string> players_told;
// The same for each file handed to the save's thread outside the save points (the
// who's-online list), by path.
std::map<std::string, FailureTally> plain_failures;
// The lines logged once these files are on disk, by path.
std::map<std::string, std::vector<std::string>> lines_when_saved;
uint64_t vars_stamp_saved = 0;
bool vars_saved_once = false;
// The generation of the ledger of receipts the last save point gathered, and the one the
// last batch on disk held.
uint64_t receipts_gathered = 0;
// Whether a save point gathered moves of goods the batch in hand is the first to hold.
bool fresh_receipts = false;
// How many times in a row a due save point waited for item rows made ahead.
int waits_for_rows = 0;

// With DREL_REPORT_WRITES set, every file put in place is logged with the thread that
// did it: the loop's own replacements at once, the save's batches when they are answered.
// So is each attempt at a file handed over outside the save points that fails, whose
// cause the log otherwise says only once.
bool report_writes = false;
std::thread::id loop_thread;

void report_loop_replacement(const std::string& path) {
  if (std::this_thread::get_id() == loop_thread) writelog("written on the loop: %s", path.c_str());
}

// The small files whose content is compared with the last handed over: they change
// seldom and are cheap to make.
void gather_small_files() {
  std::vector<platform::PendingFile> files;
  {
    platform::WriteCapture capture;
    if (!vars_saved_once || vars.change_stamp() != vars_stamp_saved) {
      vars.save();
      vars_stamp_saved = vars.change_stamp();
      vars_saved_once = true;
    }
    crops.save();
    brewing.save();
    files = capture.take();
  }
  // Handed over outside the capture: without the store they are written at once.
  for (platform::PendingFile& f : files) platform::save_state_file(f.path, std::move(f.content), f.private_file, true);
}

// Everything that changed goes to the store: the players in the game and their pets,
// the piles, the owned merchants, the variables, the crops and the kegs.
void gather_save_point() {
  TraceScope trace("save point");
  const std::string dir = get_server_dir_path("splayers", "");
  for (int i = 0; i < MAX_PLAYERS; ++i) {
    Player* p = in_game_player(i);
    // A character deleted at his request stays deleted while he is still connected.
    if (!p || p->file_deleted) continue;
    plr::save(*p, &player_inventories[i], dir);  // logs its own failure
    save_pet(i);
  }
  save_changed_level_items();
  save_changed_player_merchants();
  gather_small_files();
  // With the files it speaks for: whatever they hold of a move, its receipt is beside it.
  bool fresh = false;
  receipts_gathered = gather_receipts(fresh);
  fresh_receipts = fresh_receipts || fresh;
}

// Hands what waits in the store to the save's thread as one batch. Goods that moved
// between the database and a player since the last save point make it a whole save point:
// no batch takes the files of a move without its receipt, nor the receipt without them.
void submit_waiting() {
  if (receipts_must_be_gathered()) gather_save_point();
  platform::StateBatch batch = platform::take_state_batch();
  if (batch.files.empty()) return;
  in_flight.active = true;
  in_flight.batch = batch;
  in_flight.receipts = receipts_gathered;
  // A test's crash point can tell the batches that first bring a move of goods to disk.
  const char* step = fresh_receipts ? "receipt save" : "save";
  fresh_receipts = false;
  world_writer().submit_job([files = std::move(batch.files), journal = journal_path(), step] {
    platform::BatchFailure failure;
    platform::BatchProbe probe;
    probe.fault = [](const char* name, const std::string& path) { return injected_fault(name, path); };
    probe.after_each_write = [step] {
      durable_step("save");
      if (step[0] == 'r') durable_step(step);
    };
    const bool committed = platform::commit_batch(files, journal, failure, probe);
    std::lock_guard<std::mutex> lock(answer_mutex);
    answer = {true, committed, failure};
  });
}

void submit_save_point() {
  waits_for_rows = 0;
  gather_save_point();
  submit_waiting();
}

// A save point due while a level loaded in play still has item rows to be made ahead
// would make them all in its pass: it waits for the passes that make them a share at a
// time, as long as a stream of loads does not keep it waiting beyond the bound.
bool save_point_waits_for_rows() { return waits_for_rows < SAVE_POINT_ROW_WAITS && level_items_wait_for_rows(); }

void tell_players_once() {
  for (int i = 0; i < MAX_PLAYERS; ++i) {
    const Player* p = in_game_player(i);
    if (p && players_told.insert(p->name).second) send_message(i, CANNOT_SAVE_MESSAGE);
  }
}

void saved(const std::vector<std::string>& paths) {
  if (report_writes)
    for (const platform::BatchFile& f : in_flight.batch.files) writelog("written behind the loop: %s", f.path.c_str());
  for (const std::string& path : paths) {
    auto waiting = lines_when_saved.find(path);
    if (waiting == lines_when_saved.end()) continue;
    for (const std::string& line : waiting->second) log_record("%s", line.c_str());
    lines_when_saved.erase(waiting);
  }
  if (const int attempts = save_failures.end()) writelog("the game saves again, after %d failed attempts", attempts);
  players_told.clear();
}

void not_saved(const platform::BatchFailure& f) {
  retry_at_ms = platform::now_ms() + SAVE_RETRY_SECONDS * 1000;
  if (save_failures.count(f.step, f.error))
    writelog("cannot save: %s of %s failed (%s); %d files wait, tried again every %d seconds", f.step.c_str(),
             f.path.c_str(), std::strerror(f.error), static_cast<int>(platform::waiting_state_paths().size()),
             SAVE_RETRY_SECONDS);
  tell_players_once();
}

// Takes the answer to the batch in flight, when it has come.
void take_answer(bool wait) {
  if (!in_flight.active) return;
  if (wait) world_writer().wait();
  Answer got;
  {
    std::lock_guard<std::mutex> lock(answer_mutex);
    if (!answer.ready) return;
    got = answer;
    answer = {};
  }
  const std::vector<std::string> done = platform::state_batch_done(in_flight.batch, got.committed);
  if (got.committed) {
    receipts_on_disk(in_flight.receipts);
    saved(done);
  } else {
    not_saved(got.failure);
  }
  in_flight = {};
}

// What became of the files handed over outside the save points: a failure said once with
// its cause, and counted until the file is written again, as the save's own.
void report_plain_writes() {
  for (const platform::WriteOutcome& w : world_writer().take_outcomes()) {
    const auto failing = plain_failures.find(w.path);
    if (w.error == 0) {
      if (failing == plain_failures.end()) continue;
      writelog("world save: %s is written again, after %d failed attempts", w.path.c_str(), failing->second.end());
      plain_failures.erase(failing);
      continue;
    }
    if (report_writes) writelog("failed behind the loop: %s (%s)", w.path.c_str(), std::strerror(w.error));
    if (plain_failures[w.path].count("write", w.error))
      writelog("world save: cannot write %s (%s); tried again at its next turn", w.path.c_str(), std::strerror(w.error));
  }
}

}  // namespace

bool start_saving() {
  platform::BatchFailure f;
  switch (platform::recover_batch_journal(journal_path(), f)) {
    case platform::JournalRecovery::Finished:
      writelog("finished the save the server was writing when it last stopped");
      break;
    case platform::JournalRecovery::Discarded:
      writelog("dropped the damaged journal %s", journal_path().c_str());
      break;
    case platform::JournalRecovery::NotBegun:
      writelog("dropped the save the server was writing when it last stopped: the new content of %s is gone and "
               "none of that save's files was replaced, so every file is as the save point before it left it",
               f.path.c_str());
      break;
    case platform::JournalRecovery::Failed:
      if (f.step == "missing") {
        // After a power loss or a hand that removed it: the save cannot be finished, nor
        // taken back, as files before it in the journal may hold their new content. The
        // journal stays for whoever mends it.
        writelog("CANNOT START: the save the server was writing when it last stopped names a file whose new "
                 "content is gone: %s does not hold it and its temporary is missing, while files before it may "
                 "hold that save's content. The files may not be as one save point left them; %s is kept. "
                 "Restore the folder from a backup, or remove the journal to start with the files as they are.",
                 f.path.c_str(), journal_path().c_str());
        return false;
      }
      writelog("cannot finish the save the server was writing when it last stopped: %s of %s failed (%s)",
               f.step.c_str(), f.path.c_str(), std::strerror(f.error));
      return false;
    case platform::JournalRecovery::None:
      break;
  }
  for (const std::string& folder : {std::string("."), get_server_dir_path("etc", ""),
                                    get_server_dir_path("splayers", ""), get_server_dir_path("smaps", ""),
                                    std::string("pets"), std::string("clans"), std::string("dat")})
    if (const int removed = platform::remove_abandoned_temporaries(folder))
      writelog("removed %d temporary files left in %s", removed, folder.c_str());
  platform::open_state_store();
  // Not on the loop's first hand-over (a new character's file, the first save point).
  world_writer().start();
  if (!load_receipts()) return false;
  report_writes = std::getenv("DREL_REPORT_WRITES") != nullptr;
  if (report_writes) {
    loop_thread = std::this_thread::get_id();
    platform::set_replacement_observer(report_loop_replacement);
  }
  return true;
}

void start_world_save() {
  minute_due = true;
  run_saves();
}

void run_saves() {
  report_plain_writes();
  take_answer(false);
  if (in_flight.active) return;
  if (!minute_due && !platform::state_files_waiting() && !receipts_must_be_gathered()) return;
  if (save_failures.failing() && platform::now_ms() < retry_at_ms) return;
  if (save_point_waits_for_rows()) {
    ++waits_for_rows;
    return;
  }
  minute_due = false;
  submit_save_point();
}

void finish_world_save() {
  world_writer().wait();
  take_answer(true);
  report_plain_writes();
}

int save_world() {
  finish_world_save();
  submit_save_point();
  finish_world_save();
  return platform::state_files_waiting() ? 1 : 0;
}

void commit_waiting_saves_soon() {
  report_plain_writes();
  take_answer(false);
  // With a batch on its way, run_saves sends the next once it has answered; so it does
  // when a move of goods makes this a whole save point that waits for item rows.
  if (!in_flight.active && !(receipts_must_be_gathered() && save_point_waits_for_rows())) submit_waiting();
}

std::vector<std::string> save_before_exit(int seconds) {
  const int64_t until = platform::now_ms() + int64_t{seconds} * 1000;
  for (;;) {
    // An item file read at last (asked at the try before) brings its level's piles into this
    // save point; while it is not, what was put down there cannot be saved.
    server_levels().retry_held_files();
    const std::vector<std::string> held = server_levels().held_item_files_with_changes();
    if (save_world() == 0 && held.empty()) return {};
    const int64_t left = until - platform::now_ms();
    if (left <= 0) {
      std::vector<std::string> unsaved = platform::waiting_state_paths();
      unsaved.insert(unsaved.end(), held.begin(), held.end());
      return unsaved;
    }
    platform::sleep_ms(static_cast<int>(std::min<int64_t>(left, SAVE_RETRY_SECONDS * 1000)));
  }
}

void log_when_saved(const std::string& path, const std::string& line) {
  if (platform::state_store_open() && platform::state_file_in_store(path))
    lines_when_saved[path].push_back(line);
  else
    log_record("%s", line.c_str());
}

void write_behind(void (*write)()) {
  platform::WriteCapture capture;
  write();
  world_writer().submit(capture.take());
}
