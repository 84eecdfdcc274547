// The real client on the bundled world's pictures, on an X server of the test's own,
// logged in to the real drelsv with the town's map already in its cache, as on every login
// after the first (nothing is transferred): the frames of the play window name the temple's
// quest givers, each with the mark of the quest he offers.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "display/allegro_api.h"
#include "client/client.h"
#include "client/input_state.h"
#include "client/local_player.h"
#include "client/registry/ids.h"
#include "client/registry/object_grid.h"
#include "client/start_flags.h"
#include "client/ui.h"
#include "display/display.h"
#include "display/frame_grids.h"
#include "display/screen_ui.h"
#include "platform/clock.h"
#include "tests/client/real_server_fixture.h"
#include "tests/display/display_fixture.h"
#include "tests/display/xvfb.h"

namespace fs = std::filesystem;

namespace {

// The temple's quest givers on their squares (quests/temple_candles.txt and
// temple_errand.txt), as a newcomer sees them: each has a quest to take ("!").
struct Giver {
  const char* shown;
  int x, y;
};
constexpr Giver GIVERS[] = {{"Brother Odo!", 9, 4}, {"Sister Agna!", 5, 8}};

class NamesOnScreen : public RealServer {
 protected:
  NamesOnScreen() {
    message_box_writer = [](const std::string&) {};
    set_client_setting(server_.dir(), "res_x", "800");
    set_client_setting(server_.dir(), "res_y", "600");
    set_client_setting(server_.dir(), "fullscreen", "0");
    // The trace holds every line the client sent.
    set_client_setting(server_.dir(), "trace", "1");
    set_client_setting(server_.dir(), "trace_password", "kvox");
    fs::create_directories(server_.path("trace"));
    install_ui(&screen_, nullptr, nullptr);
  }
  ~NamesOnScreen() override {
    d.shutdown();  // while the X server still runs
    message_box_writer = nullptr;
  }

  // The name and quest mark the last frame of the play window wrote over the giver's cell:
  // the being it drew there, when the names pass handled it; "" when none.
  static std::string named_in_frame(const Giver& g) {
    const int cx = g.x - me.x + view_radius, cy = g.y - me.y + view_radius;
    if (cx < 0 || cy < 0 || cx >= FRAME_SIDE || cy >= FRAME_SIDE) return "";
    const FrameGrids& grids = frame_grids();
    const int id = grids.beings[cx][cy].id;
    if (id < 100 || objgrid.get_id(g.x, g.y) != id) return "";
    const auto& named = grids.named_ids;
    return std::find(named.begin(), named.end(), id) == named.end() ? "" : ids::get_name(id) + ids::get_suffix(id);
  }
  bool sent(const std::string& line) const {
    return contains(slurp(server_.path("trace/drel.txt")), "string=[" + line + "]");
  }

  SavedDisplayGlobals saved_display_;
  Xvfb xvfb_;
  ScreenDisplay screen_;
};

TEST_F(NamesOnScreen, TheTemplesQuestGiversAreNamedWhenTheMapWasNotTransferred) {
  ASSERT_TRUE(xvfb_.running());
  ASSERT_TRUE(server_.start_listening()) << server_.log();
  create_anna();
  if (HasFatalFailure()) return;
  fs::create_directories(server_.path("cmaps"));
  fs::copy_file(server_.path("smaps/lvl001.map"), server_.path("cmaps/lvl001.map"),
                fs::copy_options::overwrite_existing);

  std::vector<std::string> named(std::size(GIVERS));
  int64_t in_town_since = -1;
  // Once in the town, the frames are read every 25th poll until both givers are named (or
  // 10 s have passed), then the close button ends the client.
  input_.action([&] { in_town_since = platform::now_ms(); },
                [] { return in_game && level_ready && input_state.server_x >= 0; });
  input_.action([] { note_close_button(); },
                [&, polls = 0]() mutable {
                  if (++polls % 25 != 0) return false;
                  bool all = true;
                  for (size_t i = 0; i < std::size(GIVERS); ++i) {
                    named[i] = named_in_frame(GIVERS[i]);
                    all = all && named[i] == GIVERS[i].shown;
                  }
                  return all || platform::now_ms() - in_town_since > 10000;
                });

  EXPECT_EQ(0, run_client(server_.dir(), {"-s"})) << server_.log();
  EXPECT_TRUE(input_.script_done());
  EXPECT_TRUE(d.names_font != nullptr);
  EXPECT_TRUE(sent("^ i")) << "the client asked where he stands";
  EXPECT_FALSE(sent("L 1")) << "the cached map was fetched again";
  for (size_t i = 0; i < std::size(GIVERS); ++i) EXPECT_EQ(GIVERS[i].shown, named[i]);
}

}  // namespace
