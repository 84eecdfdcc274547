// The resolution page's keys on a real X server (Xvfb) and the screen display: a row
// switches the mode and writes the size to client.cfg, Ctrl+F12 switches between
// fullscreen and windowed.
#include <filesystem>
#include <string>

#include "allegro.h"
#include "client/client_settings.h"
#include "client/input_state.h"
#include "client/keys.h"
#include "client/start_flags.h"
#include "client/ui.h"
#include "common/config.h"
#include "display/display.h"
#include "display/mode_handlers.h"
#include "display/screen_ui.h"
#include "tests/client/client_fixture.h"
#include "tests/common/temp_dir.h"
#include "tests/display/display_fixture.h"
#include "tests/display/xvfb.h"

// The graphics library's header names a type MENU, as the interface modes' header names a
// mode: this source includes the library's, so it names the two modes it needs itself.
extern int gc_interface_mode;

namespace {

constexpr int NORMAL_MODE = 0, RESOLUTION_MODE = 38;

class MenuOnScreen : public ClientTest {
 protected:
  MenuOnScreen() {
    message_box_writer = [](const std::string&) {};
    write_pictures();
    install_ui(&screen_, nullptr, nullptr);
  }
  ~MenuOnScreen() override {
    d.shutdown();  // while the X server still runs
    d.reset_viewers();
    message_box_writer = nullptr;
  }

  void write_pictures() {
    std::filesystem::create_directories("pics");
    MemoryLibrary library;
    BITMAP* sheet = flat_sheet(528, 2, 32, 1, [](int n) { return makecol(n * 7, 100, 200); });
    ASSERT_TRUE(save_picture("pics/btiles20.png", sheet));
    destroy_bitmap(sheet);
    BITMAP* bar = create_bitmap(300, 20);
    clear_to_color(bar, makecol(90, 60, 30));
    ASSERT_TRUE(save_picture("pics/bg_t2.png", bar));
    destroy_bitmap(bar);
    BITMAP* special = create_bitmap(256, 256);
    clear_to_color(special, makecol(255, 0, 255));
    ASSERT_TRUE(save_picture("pics/special.png", special));
    destroy_bitmap(special);
  }

  // One key of the pass, handed to the resolution page as the main loop would.
  static void type(int scancode, int character) {
    input_state.key = make_key(scancode, character);
    input_state.key_character = character;
    input_state.key_scancode = scancode;
    gc_interface_mode = RESOLUTION_MODE;
    menu_mode_key(RESOLUTION_MODE);
  }

  SavedDisplayGlobals saved_display_;
  Xvfb xvfb_;
  TempDir folder_{true};
  ScreenDisplay screen_;
};

TEST_F(MenuOnScreen, RowsSwitchTheModeAndCtrlF12TogglesFullscreen) {
  ASSERT_EQ(d.init(0), 0);
  ASSERT_EQ(d.res_choices, (std::vector<int>{0, 1})) << "a 1024x768 desktop offers two rows";
  client_config.erase("res_x");
  client_config.erase("res_y");

  type(scan::A, 'a');
  EXPECT_EQ(SCREEN_W, 800);
  EXPECT_EQ(client_config.get_int("res_x"), 800);
  EXPECT_EQ(client_config.get_int("res_y"), 600);
  EXPECT_EQ(client_config.get_int("fullscreen"), 0);

  // The desktop's own size is fullscreen; a virtual server may refuse it, and then the
  // safe window is no switch to the size asked for.
  client_config.erase("res_x");
  type(scan::B, 'b');
  EXPECT_EQ(client_config.get_int("fullscreen"), 1);
  if (SCREEN_W == 1024) {
    EXPECT_EQ(client_config.get_int("res_x"), 1024);
    EXPECT_EQ(client_config.get_int("res_y"), 768);
  } else {
    EXPECT_FALSE(client_config.has_key("res_x"));
  }
  EXPECT_EQ(gc_interface_mode, RESOLUTION_MODE);

  // Ctrl+F12 switches fullscreen and windowed; a server that cannot set either mode takes
  // the quit path.
  input_.hold(scan::LCONTROL);
  const bool was_fullscreen = d.fullscreen;
  type(scan::F12, 0);
  input_.release(scan::LCONTROL);
  if (!quit_flag) {
    EXPECT_NE(d.fullscreen, was_fullscreen);
    EXPECT_EQ(gc_interface_mode, RESOLUTION_MODE);
    EXPECT_NE(screen, nullptr);
  } else {
    EXPECT_EQ(gc_interface_mode, NORMAL_MODE);
  }
}

}  // namespace
