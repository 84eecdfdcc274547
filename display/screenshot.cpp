// Screenshots: the screen saved as "screenshots/<local time>.png" beside the program,
// without changing the working folder; a second shot within the same second gets "-2",
// "-3", ... so that it never overwrites the first.
#include <sys/stat.h>
#include <unistd.h>

#include "display/allegro_api.h"
#include "display/display.h"
#include "platform/calendar.h"
#include "platform/directory.h"

namespace {

constexpr const char* SHOT_FOLDER = "screenshots";

bool is_writable_folder(const char* path) {
  struct stat st {};
  return stat(path, &st) == 0 && S_ISDIR(st.st_mode) && access(path, W_OK | X_OK) == 0;
}

}  // namespace

void Display::screenshot() {
  struct stat st {};
  if (stat(SHOT_FOLDER, &st) != 0 && !platform::make_directories(SHOT_FOLDER)) {
    msg("Failed to create screenshots directory");
    return;
  }
  if (!is_writable_folder(SHOT_FOLDER)) {
    msg("Failed to change into screenshots directory");
    return;
  }
  const std::string stamp = platform::local_time_text("%Y%m%d-%H%M%S");
  std::string path = std::string(SHOT_FOLDER) + "/" + stamp + ".png";
  for (int n = 2; platform::file_exists(path); ++n)
    path = std::string(SHOT_FOLDER) + "/" + stamp + "-" + std::to_string(n) + ".png";

  int failed = 1;
  if (screen) {
    acquire_screen();
    failed = save_png(path.c_str(), screen, nullptr);
    release_screen();
  }
  if (failed)
    msg("Failed to save screenshot %s", path.c_str());
  else
    msg("Screenshot saved to %s", path.c_str());
}
