// What follows the login: the shared data files that differ from the server's ('Y', one
// file each; 'Z' once all have come) and the inventory ('h').
#include <string>

#include "client/data_tables.h"
#include "client/dispatch_state.h"
#include "client/handlers/message_handlers.h"
#include "client/initial_state.h"
#include "client/inventory_sync.h"
#include "client/keep_alive.h"
#include "client/sound.h"
#include "client/start_flags.h"
#include "client/ui.h"
#include "common/config.h"
#include "common/data/buffs.h"
#include "common/data/mounts.h"
#include "common/data/skills_classes.h"
#include "common/log.h"
#include "common/net/socket.h"
#include "common/net/transfer.h"
#include "world/levels/line_scan.h"

namespace {

constexpr int MAX_DATA_FILE_ERRORS = 5;

void give_up() {
  writelog("giving up on the xfer");
  quit_flag = true;
  net.sckSend("q");
}

// A failed transfer of data file `index`: the server sends each file once more when its
// checksum is listed again, so the first failure of a file asks for it anew.
void data_file_failed(int index) {
  writelog("problem transferring data file");
  ++dispatch.data_file_errors;
  const uint32_t bit = 1u << index;
  if (dispatch.data_file_errors >= MAX_DATA_FILE_ERRORS || (dispatch.failed_data_files & bit) != 0) {
    give_up();
    return;
  }
  dispatch.failed_data_files |= bit;
  net.sckSend(checksum_line());
}

}  // namespace

void handle_data_file(const std::string& line) {
  LineScan scan(line);
  int index = -1;
  const bool named = scan.lit('Y') && scan.number(index) && index >= 0 && index < NUM_SHARED_DATA_FILES;
  // Only the file the line names is written; any other is pulled and dropped.
  const int rc = recv_file(net, named ? shared_data_files[index] : "", keep_alive_now);
  if (!named) {
    if (rc != 0) writelog("problem transferring any old file");
    return;
  }
  if (rc == 0)
    net.sckSend("Z");
  else
    data_file_failed(index);
}

bool handle_reload_data(const std::string&) {
  TraceScope ts("reload data");
  load_drawn_tables();
  if (common_config.load() != 0) {
    writelog("failed to reload common config");
    return true;
  }
  sc.load();
  mounts.load();
  buffs.load();
  sound.load_mount_sounds();
  level_ready = true;
  data_ready = true;
  net.sckSend("i");
  return false;
}

void handle_inventory_sync(const std::string& line) {
  LineScan scan(line);
  int kind = 0;
  if (!scan.lit('h') || !scan.number(kind)) kind = 0;
  if (sync_inventory(kind)) {
    display().msg("Failed to sync inventory; please reconnect.");
    net.sckSend("q");
    quit_flag = true;
  } else if (!in_game) {
    net.sckSend("^ i");
  }
  if (kind != 0) bank_synced = true;
}
