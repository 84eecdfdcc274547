// The real client on the bundled world's own pictures, on an X server of the test's own at
// 800 x 600, logged in to the real drelsv: the first frame of the town as the window shows
// it is saved beside the build for review (build/first_frame_in_town.png).
#include <algorithm>
#include <string>
#include <vector>

#include "display/allegro_api.h"
#include "client/client.h"
#include "client/input_state.h"
#include "client/local_player.h"
#include "client/program_state.h"
#include "client/start_flags.h"
#include "client/ui.h"
#include "display/display.h"
#include "display/screen_ui.h"
#include "platform/clock.h"
#include "tests/client/real_server_fixture.h"
#include "tests/display/allegro_window.h"
#include "tests/display/display_fixture.h"
#include "tests/display/xvfb.h"

namespace {

class FirstFrameOnScreen : public RealServer {
 protected:
  FirstFrameOnScreen() {
    message_box_writer = [this](const std::string& text) { message_boxes_.push_back(text); };
    set_client_setting(server_.dir(), "res_x", "800");
    set_client_setting(server_.dir(), "res_y", "600");
    set_client_setting(server_.dir(), "fullscreen", "0");
    install_ui(&screen_, nullptr, nullptr);
  }
  ~FirstFrameOnScreen() override {
    d.shutdown();  // while the X server still runs
    message_box_writer = nullptr;
  }

  // The window's pixels, once the library's thread has shown a frame of the play window:
  // more than a handful of colours (the set-up and the login draw a few flat areas only).
  bool read_town_frame() {
    int wx = 0, wy = 0;
    if (allegro_window() == 0 || !xvfb_.window_origin(allegro_window(), wx, wy)) return false;
    pixels_ = xvfb_.read_root(wx, wy, 800, 600);
    return distinct_colours(pixels_) > 24;
  }

  static size_t distinct_colours(const std::vector<uint32_t>& pixels) {
    std::vector<uint32_t> seen;
    for (size_t i = 0; i < pixels.size() && seen.size() < 200; i += 97)
      if (std::find(seen.begin(), seen.end(), pixels[i]) == seen.end()) seen.push_back(pixels[i]);
    return seen.size();
  }

  bool save_frame(const std::string& path) const {
    BITMAP* frame = create_bitmap_ex(24, 800, 600);
    if (frame == nullptr) return false;
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x) {
        const uint32_t c = pixels_[static_cast<size_t>(y) * 800 + x];
        putpixel(frame, x, y, makecol24(c >> 16 & 255, c >> 8 & 255, c & 255));
      }
    const bool saved = save_png(path.c_str(), frame, nullptr) == 0;
    destroy_bitmap(frame);
    return saved;
  }

  SavedDisplayGlobals saved_display_;
  Xvfb xvfb_;
  ScreenDisplay screen_;
  std::vector<std::string> message_boxes_;  // kept off the screen
  std::vector<uint32_t> pixels_;
};

TEST_F(FirstFrameOnScreen, TheTownOnTheBundledPictures) {
  ASSERT_TRUE(xvfb_.running());
  ASSERT_TRUE(server_.start_listening()) << server_.log();
  create_anna();
  if (HasFatalFailure()) return;

  bool shown = false;
  int64_t in_town_since = -1;
  // Once in the town, the window is read every 25th poll until it shows the play window
  // (or 10 s have passed), then the close button ends the client.
  input_.action([&] { in_town_since = platform::now_ms(); },
                [] { return in_game && level_ready && input_state.server_x >= 0; });
  input_.action([] { note_close_button(); },
                [&, polls = 0]() mutable {
                  if (++polls % 25 != 0) return false;
                  shown = read_town_frame();
                  return shown || platform::now_ms() - in_town_since > 10000;
                });

  EXPECT_EQ(0, run_client(server_.dir(), {"-s"})) << server_.log();
  EXPECT_TRUE(input_.script_done());
  // The 24-bit desktop may draw a warning; a missing sheet or skin may not.
  for (const std::string& box : message_boxes_)
    EXPECT_TRUE(box.find("issing") == std::string::npos && box.find("skin") == std::string::npos) << box;
  ASSERT_TRUE(shown) << "the window showed " << distinct_colours(pixels_) << " colours";
  EXPECT_TRUE(save_frame(DREL_FIRST_FRAME_IN_TOWN));
}

}  // namespace
