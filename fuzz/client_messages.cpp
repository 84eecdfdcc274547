// The client's handling of the server's lines, in-process and without a connection (a
// handler that reads further lines finds it closed): arbitrary bytes, split at line
// breaks into lines, each handed to process_pkt, then the lines a batch queued, as the
// main loop takes them. Nothing may crash or trip a sanitizer, and every file written
// must be one the client may write, inside its own folder.
#include <cstdint>
#include <filesystem>
#include <string>

#include "client/client.h"
#include "client/dispatch_state.h"
#include "client/dispatcher.h"
#include "client/local_player.h"
#include "client/registry/ids.h"
#include "client/registry/party.h"
#include "client/start_flags.h"
#include "common/config.h"
#include "common/data/skills_classes.h"
#include "common/data/spells.h"
#include "common/program.h"
#include "fuzz/client_folder.h"
#include "fuzz/fuzz_support.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t MAX_LINES = 64;
// A batch may hold batches; a stream that inflates to itself would never end.
constexpr int MAX_QUEUED = 10000;

void reset_client() {
  client.reset_cycle_state();
  cmap = CMap();
  ids::clear();
  party::clear();
  std::error_code ec;
  fs::remove_all(fuzz::client_run_folder() + "/cmaps", ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::set_up_client(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  fuzz::InTempFolder in_temp;
  if (::chdir("run") != 0) std::abort();
  reset_client();
  size_t start = 0;
  for (size_t n = 0; n < MAX_LINES && start <= input.size(); ++n) {
    const size_t end = std::min(input.find('\n', start), input.size());
    process_pkt(input.substr(start, end - start));
    for (int q = 0; q < MAX_QUEUED && !dispatch.grouped_messages.empty(); ++q) {
      const std::string queued = std::move(dispatch.grouped_messages.back());
      dispatch.grouped_messages.pop_back();
      process_pkt(queued);
    }
    start = end + 1;
  }
  fuzz::check_client_files();
  return 0;
}
