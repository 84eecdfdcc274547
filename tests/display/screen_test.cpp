// The set-up on a real X server (Xvfb): the graphics mode, its failures, and the screen
// holding the frame's back buffer.
#include <chrono>
#include <functional>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "client/ui.h"
#include "display/allegro_api.h"
#include "display/headless_ui.h"
#include "display/magnifiers.h"
#include "display/screen_ui.h"
#include "tests/common/temp_dir.h"
#include "tests/display/allegro_window.h"
#include "tests/display/display_fixture.h"
#include "tests/display/xvfb.h"

namespace {

class OnScreen : public ::testing::Test {
 protected:
  OnScreen() {
    message_box_writer = [this](const std::string& text) { message_boxes.push_back(text); };
    res_x = 800;
    res_y = 600;
    client_settings = ClientSettings();
    std::filesystem::create_directories(folder_.file("pics"));
  }
  ~OnScreen() override {
    display_->shutdown();
    display_.reset();
    message_box_writer = nullptr;
  }

  // The pictures the set-up loads, made by the test: a tile sheet, the skin and the sheet
  // of miscellaneous sprites (the pointer sprites are cut from it).
  void write_pictures(bool skin = true, bool tiles = true) {
    MemoryLibrary library;
    if (tiles) {
      BITMAP* sheet = flat_sheet(528, 2, 32, 1, [](int n) { return makecol(n * 7, 100, 200); });
      ASSERT_TRUE(save_picture(folder_.file("pics/btiles20.png"), sheet));
      destroy_bitmap(sheet);
    }
    if (skin) {
      BITMAP* bar = create_bitmap(300, 20);
      clear_to_color(bar, makecol(90, 60, 30));
      ASSERT_TRUE(save_picture(folder_.file("pics/bg_t2.png"), bar));
      destroy_bitmap(bar);
    }
    BITMAP* special = create_bitmap(256, 256);
    clear_to_color(special, makecol(255, 0, 255));
    rectfill(special, 128, 160, 159, 191, makecol(10, 250, 10));
    ASSERT_TRUE(save_picture(folder_.file("pics/special.png"), special));
    destroy_bitmap(special);
  }

  SavedGlobals saved_;
  SavedDisplayGlobals saved_display_;
  Xvfb xvfb_;
  TempDir folder_{true};
  std::vector<std::string> message_boxes;
  std::unique_ptr<Display> display_ = std::make_unique<Display>();
};

TEST_F(OnScreen, InitSetsAWindowedModeOnFixturePictures) {
  write_pictures();
  ASSERT_EQ(display_->init(0), 0);
  Display& disp = *display_;
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(SCREEN_W, 800);
  EXPECT_EQ(SCREEN_H, 600);
  EXPECT_FALSE(disp.fullscreen);
  EXPECT_EQ(disp.gfx_driver, 2);
  EXPECT_EQ(disp.gfx_mode_pending, 0);
  EXPECT_FALSE(disp.safe_mode_used);
  EXPECT_EQ(disp.panel_x, 568) << "the layout is computed";
  EXPECT_EQ(disp.atlas_pic_size, 32);
  EXPECT_EQ(disp.atlas_gap, 1);
  EXPECT_EQ(disp.timebar_x, 568 / 2 - 150);
  EXPECT_EQ(disp.res_choices, (std::vector<int>{0, 1})) << "a 1024x768 desktop";
  ASSERT_NE(disp.cursor_bmp, nullptr);
  EXPECT_EQ(disp.cursor_bmp, disp.cursor_bmps[17]);
  EXPECT_EQ(getpixel(disp.cursor_bmps[17], 5, 5), makecol(10, 250, 10)) << "cut from (128, 160)";
  EXPECT_EQ(disp.col_gold, makecol(255, 222, 0));
  EXPECT_EQ(sai_masks().depth, desktop_color_depth());
  const bool warned = !message_boxes.empty() && message_boxes[0].find("16 or 32bpp") != std::string::npos;
  EXPECT_EQ(warned, desktop_color_depth() != 16 && desktop_color_depth() != 32) << desktop_color_depth();

  // A pending mode is not set again in the same run; shutting down twice is harmless.
  disp.invalidate_gfx_mode();
  EXPECT_EQ(disp.gfx_mode_pending, 1);
  EXPECT_EQ(disp.ensure_gfx_mode(), 0);
  EXPECT_EQ(disp.gfx_mode_pending, 0);
  disp.shutdown();
  EXPECT_EQ(system_driver, nullptr);
  disp.shutdown();
}

// Switching to the desktop's size turns fullscreen on (and writes it to client.cfg); a
// smaller size is windowed. Either way the layout follows.
TEST_F(OnScreen, SetResolution) {
  write_pictures();
  ASSERT_EQ(display_->init(0), 0);
  Display& disp = *display_;
  const int result = disp.set_resolution(1024, 768);
  EXPECT_TRUE(disp.fullscreen);
  EXPECT_EQ(client_config.get_int("fullscreen"), 1);
  // A virtual server may refuse a fullscreen mode: then the safe 800x600 window is used.
  if (result == 0) {
    EXPECT_EQ(SCREEN_W, 1024);
    EXPECT_EQ(disp.panel_x, 792);
  } else {
    EXPECT_EQ(result, 1);
    EXPECT_EQ(res_x, 800);
    EXPECT_EQ(disp.panel_x, 568);
  }
  EXPECT_EQ(disp.set_resolution(800, 600), 0);
  EXPECT_FALSE(disp.fullscreen);
  EXPECT_EQ(client_config.get_int("fullscreen"), 0);
  EXPECT_EQ(SCREEN_W, 800);
  EXPECT_EQ(disp.back_bmp->w, 800);
}

TEST_F(OnScreen, ColourDepthSettingLeavesTheMagnifierOnTheDesktopDepth) {
  write_pictures();
  client_config.set("color_depth", 16);
  ASSERT_EQ(display_->init(0), 0);
  EXPECT_EQ(bitmap_color_depth(display_->back_bmp), 16);
  EXPECT_EQ(sai_masks().depth, desktop_color_depth());
}

TEST_F(OnScreen, FailuresOfTheSetUp) {
  write_pictures(/*skin=*/false);
  EXPECT_EQ(display_->init(0), 1);
  ASSERT_FALSE(message_boxes.empty());
  EXPECT_EQ(message_boxes.back(), "Default skin files are missing! Check for bg_t2.png in pics dir.");
  EXPECT_EQ(system_driver, nullptr) << "the library is stopped";

  std::filesystem::remove_all(folder_.file("pics"));
  std::filesystem::create_directories(folder_.file("pics"));
  write_pictures(/*skin=*/true, /*tiles=*/false);
  display_ = std::make_unique<Display>();
  EXPECT_EQ(display_->init(0), 2) << "tile graphics missing";
}

TEST_F(OnScreen, ScreenHoldsTheBackBufferAfterAFrame) {
  write_pictures();
  ASSERT_EQ(display_->init(0), 0);
  Display& disp = *display_;
  for (int cy = 0; cy < 25; ++cy)
    for (int cx = 0; cx < 25; ++cx)
      rectfill(disp.play_bmp, cx * 32, cy * 32, cx * 32 + 31, cy * 32 + 31, makecol(cx * 10, cy * 10, 128));
  disp.hide_mouse();
  disp.compose_screen();

  int wx = 0, wy = 0;
  ASSERT_NE(allegro_window(), 0u);
  ASSERT_TRUE(xvfb_.window_origin(allegro_window(), wx, wy));
  std::vector<uint32_t> expected;
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      const int c = getpixel(disp.back_bmp, x, y);
      expected.push_back(static_cast<uint32_t>(getr(c) << 16 | getg(c) << 8 | getb(c)));
    }
  // The library updates the window from its own thread: wait for it.
  std::vector<uint32_t> seen;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  do {
    seen = xvfb_.read_root(wx, wy, 800, 600);
    if (seen == expected) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } while (std::chrono::steady_clock::now() < deadline);
  ASSERT_EQ(seen.size(), expected.size());
  size_t differing = 0, first = 0;
  for (size_t i = 0; i < seen.size(); ++i)
    if (seen[i] != expected[i] && differing++ == 0) first = i;
  EXPECT_EQ(differing, 0u) << "first at " << first % 800 << "," << first / 800 << ": " << std::hex << seen[first]
                           << " against " << expected[first];
}

// The screenshot: a PNG of the screen's size under "screenshots", named by the local time,
// a second one in the same second numbered, and the working folder left where it was.
TEST_F(OnScreen, Screenshots) {
  write_pictures();
  ASSERT_EQ(display_->init(0), 0);
  Display& disp = *display_;
  const std::filesystem::path before = std::filesystem::current_path();
  // Two shots that fall into one second (the clock may turn between them: try again, in an
  // empty folder, so that the first shot of the attempt has no suffix).
  std::string first, second;
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::filesystem::remove_all("screenshots");
    disp.screenshot();
    first = disp.get_last_msg();
    disp.screenshot();
    second = disp.get_last_msg();
    if (first.substr(0, first.size() - 4) == second.substr(0, first.size() - 4)) break;
  }
  EXPECT_EQ(std::filesystem::current_path(), before);
  const std::string prefix = "Screenshot saved to screenshots/";
  ASSERT_EQ(first.rfind(prefix, 0), 0u) << first;
  const std::string stamp = first.substr(prefix.size(), first.size() - prefix.size() - 4);
  EXPECT_EQ(stamp.size(), 15u) << stamp;
  EXPECT_EQ(stamp[8], '-');
  EXPECT_EQ(second, prefix + stamp + "-2.png");

  const std::string path = first.substr(std::string("Screenshot saved to ").size());
  std::ifstream file(path, std::ios::binary);
  char signature[8] = {};
  file.read(signature, 8);
  EXPECT_EQ(std::string(signature, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  BITMAP* shot = load_png(path.c_str(), nullptr);
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->w, SCREEN_W);
  EXPECT_EQ(shot->h, SCREEN_H);
  destroy_bitmap(shot);

  // "screenshots" that is no folder: nothing is saved, and the player is told.
  std::filesystem::remove_all("screenshots");
  std::ofstream("screenshots") << "in the way";
  disp.screenshot();
  EXPECT_EQ(disp.get_last_msg(), "Failed to change into screenshots directory");
}

// Keys typed after the game-over wait has emptied the keyboard buffer.
class KeysAfterClearing : public Keyboard {
 public:
  explicit KeysAfterClearing(std::vector<int> keys) : keys_(std::move(keys)) { install_ui(nullptr, this, nullptr); }
  ~KeysAfterClearing() override { install_ui(nullptr, &headless_keyboard(), nullptr); }
  void poll() override {}
  bool keypressed() override { return cleared_ && next_ < keys_.size(); }
  int readkey() override { return keypressed() ? keys_[next_++] : 0; }
  void clear_buffer() override { cleared_ = true; }
  void prepare_for_play() override {}
  size_t read() const { return next_; }

 private:
  std::vector<int> keys_;
  size_t next_ = 0;
  bool cleared_ = false;
};

TEST_F(OnScreen, GameOverWaitsForQ) {
  write_pictures();
  ASSERT_EQ(display_->init(0), 0);
  KeysAfterClearing keys({KEY_X << 8 | 'x', KEY_Q << 8 | 'Q', KEY_Q << 8 | 'q'});
  EXPECT_EQ(display_->game_over(), 'Q');
  EXPECT_EQ(keys.read(), 2u) << "x is not enough";
  EXPECT_EQ(display_->get_last_msg(), "Game over! Press q to quit.");
  EXPECT_EQ(display_->cursor_bmp, display_->cursor_bmps[17]);
}

// The keyboard the program reads, fed by X key events as a real keyboard makes them: keys
// held (the arrows, the keypad, the modifiers), the modifier flags, and typed keys with
// their scancodes. Walking, the panel's Shift pages and the Ctrl and Alt combinations all
// ask these questions.
TEST_F(OnScreen, TheLibraryKeyboardAnswersHeldKeysAndModifiers) {
  write_pictures();
  ASSERT_EQ(display_->init(0), 0);
  ASSERT_NE(allegro_window(), 0u);
  const std::string window = std::to_string(allegro_window());
  ASSERT_TRUE(xvfb_.xdotool({"windowfocus", "--sync", window}));
  LibraryKeyboard keys;
  const auto until = [&keys](const std::function<bool()>& holds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
      keys.poll();
      if (holds()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  };
  struct Held {
    const char* keysym;
    int scancode;
    int flags;
  };
  const Held cases[] = {
      {"Down", KEY_DOWN, 0},         {"Left", KEY_LEFT, 0},           {"KP_Down", KEY_2_PAD, 0},
      {"KP_Home", KEY_7_PAD, 0},     {"Shift_L", KEY_LSHIFT, SHIFT_FLAG}, {"Control_L", KEY_LCONTROL, CTRL_FLAG},
      {"Alt_L", KEY_ALT, ALT_FLAG},
  };
  for (const Held& c : cases) {
    SCOPED_TRACE(c.keysym);
    ASSERT_TRUE(xvfb_.xdotool({"keydown", c.keysym}));
    EXPECT_TRUE(until([&] { return keys.key_down(c.scancode) && (keys.shift_flags() & c.flags) == c.flags; }));
    ASSERT_TRUE(xvfb_.xdotool({"keyup", c.keysym}));
    EXPECT_TRUE(until([&] { return !keys.key_down(c.scancode) && keys.shift_flags() == 0; }));
  }
  EXPECT_FALSE(keys.key_down(0));
  EXPECT_FALSE(keys.key_down(KEY_MAX)) << "outside the table";

  // Shift+Z arrives as a typed key with its scancode, Shift still held while it is read.
  keys.clear_buffer();
  ASSERT_TRUE(xvfb_.xdotool({"keydown", "Shift_L", "key", "z"}));
  EXPECT_TRUE(until([&] { return keys.keypressed(); }));
  EXPECT_EQ(keys.shift_flags() & SHIFT_FLAG, SHIFT_FLAG);
  EXPECT_EQ(keys.readkey(), KEY_Z << 8 | 'Z');
  EXPECT_EQ(keys.last_key_modifiers().held, SHIFT_FLAG);
  ASSERT_TRUE(xvfb_.xdotool({"keyup", "Shift_L"}));

  // A chord let go before the key is read keeps its modifier with the key, as a slow pass
  // reads it: Alt+F1 stays Alt+F1, Ctrl+Right stays Ctrl+Right, a plain key has none.
  struct Chord {
    const char* modifier;
    const char* keysym;
    int scancode;
    int flags;
  };
  const Chord chords[] = {
      {"Alt_L", "F1", KEY_F1, ALT_FLAG},
      {"Control_L", "Right", KEY_RIGHT, CTRL_FLAG},
      {nullptr, "Right", KEY_RIGHT, 0},
  };
  for (const Chord& c : chords) {
    SCOPED_TRACE(c.keysym);
    std::vector<std::string> args;
    if (c.modifier) args = {"keydown", c.modifier};
    args.insert(args.end(), {"key", c.keysym});
    if (c.modifier) args.insert(args.end(), {"keyup", c.modifier});
    ASSERT_TRUE(xvfb_.xdotool(args));
    EXPECT_TRUE(until([&] { return keys.keypressed() && keys.modifiers_now().held == 0 && !keys.key_down(c.scancode); }));
    EXPECT_EQ(keys.readkey() >> 8, c.scancode);
    EXPECT_EQ(keys.last_key_modifiers().held, c.flags);
    EXPECT_EQ(keys.last_key_modifiers().flags, c.flags);
  }
  EXPECT_FALSE(keys.keypressed());

  // A key held keeps the modifiers of its press after they are let go.
  ASSERT_TRUE(xvfb_.xdotool({"keydown", "Control_L", "keydown", "Down", "keyup", "Control_L"}));
  EXPECT_TRUE(until([&] { return keys.key_down(KEY_DOWN) && keys.modifiers_now().held == 0; }));
  EXPECT_EQ(keys.press_modifiers(KEY_DOWN).held, CTRL_FLAG);
  keys.clear_buffer();
  ASSERT_TRUE(xvfb_.xdotool({"keyup", "Down", "key", "Down"}));
  EXPECT_TRUE(until([&] { return keys.keypressed(); }));
  EXPECT_EQ(keys.press_modifiers(KEY_DOWN).held, 0) << "pressed again without Ctrl";
  keys.clear_buffer();
  EXPECT_FALSE(keys.keypressed());
  EXPECT_EQ(keys.scancode_name(KEY_F1), "F1");
}

}  // namespace
