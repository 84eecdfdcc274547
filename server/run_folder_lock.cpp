/*
 * Takes the server's lock file through one static lock and turns the outcome into true, or into
 * false with a line on stderr that says why.
 */
#include "server/run_folder_lock.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/server_lock.h"
#include "platform/folder_lock.h"
#include "platform/program_folder.h"

namespace {

// Held until the process ends; the kernel lets it go however it ends.
platform::FolderLock run_folder;

}  // namespace

bool take_run_folder() {
  // Asked for before the lock is tried, so that this call cannot overwrite the errno the last
  // message prints.
  const std::string folder = platform::program_folder();
  switch (run_folder.take(SERVER_LOCK_FILE)) {
    case platform::FolderLock::Outcome::TAKEN:
      return true;
    case platform::FolderLock::Outcome::HELD_ELSEWHERE:
      // A holder of 0 gives no process number to name, so the shorter message is used.
      if (const pid_t holder = platform::folder_lock_holder_named(SERVER_LOCK_FILE))
        std::fprintf(stderr, "another server (process %ld) runs in %s: exiting\n", static_cast<long>(holder),
                     folder.c_str());
      else
        std::fprintf(stderr, "another server runs in %s: exiting\n", folder.c_str());
      return false;
    case platform::FolderLock::Outcome::FAILED:
      break;
  }
  std::fprintf(stderr, "cannot lock %s/%s (%s): exiting\n", folder.c_str(), SERVER_LOCK_FILE, std::strerror(errno));
  return false;
}
