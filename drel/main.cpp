// drel: the game client. Usage: drel [-s | -c]
//   -s  log in at once with the account, character and server saved in client.cfg
//   -c  open the intro at the character creation form
#include <string>
#include <vector>

#include "client/client.h"
#include "client/client_scripts.h"
#include "client/input.h"
#include "display/display.h"
#include "display/interface_modes.h"
#include "display/screen_ui.h"
#include "platform/program_folder.h"
#include "scriptapi/client/script_interface.h"

int main(int argc, char** argv) {
  // The client works in its own folder: the path it was started by may name none.
  std::string self = platform::program_path();
  std::vector<char*> args(argv, argv + argc);
  if (!self.empty() && !args.empty()) args[0] = self.data();
  // What the client core reaches above itself: the screen, the interface modes' keys and
  // the script interface.
  install_screen_ui();
  interface_modes.keys = do_non_normal_mode;
  client_script_interface.open = open_client_script_interface;
  const int rc = client.cmain(static_cast<int>(args.size()), args.data());
  // The graphics library stops here, while everything it uses still exists.
  d.shutdown();
  return rc;
}
