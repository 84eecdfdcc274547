// The whole way in on a real X server (Xvfb) and the screen display: from the first screen
// of the intro through the menu and the login form, typed key by key, to the real drelsv
// and into the game. Only the keyboard and the mouse are scripted; the intro draws into the
// screen display's back buffer and shows it.
#include <filesystem>
#include <string>

#include "allegro.h"
#include "client/client.h"
#include "client/input_state.h"
#include "client/intro.h"
#include "client/local_player.h"
#include "client/program_state.h"
#include "client/start_flags.h"
#include "client/ui.h"
#include "display/desktop.h"
#include "display/display.h"
#include "display/screen_ui.h"
#include "tests/client/real_server_fixture.h"
#include "tests/display/display_fixture.h"
#include "tests/display/xvfb.h"

namespace {

// Keys as the library reports them: its scancode times 256 plus the character.
int text_key(char c) {
  if (c >= '0' && c <= '9') return ((c - '0' + 27) << 8) | c;
  return (((c | 0x20) - 'a' + 1) << 8) | c;
}
constexpr int KEY_ENTER = scan::ENTER << 8 | '\r';

// The form takes letters and digits only, so the test's own account has a password of
// no other characters.
constexpr const char* ACCOUNT = "walker7";
constexpr const char* PASSWORD = "stride42";
constexpr const char* CHARACTER = "Mira";

class IntroOnScreen : public RealServer {
 protected:
  IntroOnScreen() {
    message_box_writer = [this](const std::string& text) { message_boxes_.push_back(text); };
    // Nothing of the login is saved: the form starts empty and every field is typed.
    set_client_setting(server_.dir(), "account", "");
    set_client_setting(server_.dir(), "name", "");
    set_client_setting(server_.dir(), "passwd", "");
    set_client_setting(server_.dir(), "savepasswd", "0");
    const std::string accounts = server_.path("etc/passwd.txt");
    spit(accounts, slurp(accounts) + "the intro on screen:" + ACCOUNT + ":" + PASSWORD + "\n");
    write_pictures();
    install_ui(&screen_, nullptr, nullptr);
  }
  ~IntroOnScreen() override {
    d.shutdown();  // while the X server still runs
    message_box_writer = nullptr;
  }

  // The pictures the screen display's set-up needs: a tile sheet, the skin, the sprites.
  void write_pictures() {
    std::filesystem::create_directories(server_.path("pics"));
    MemoryLibrary library;
    BITMAP* sheet = flat_sheet(528, 2, 32, 1, [](int n) { return makecol(n * 7, 100, 200); });
    ASSERT_TRUE(save_picture(server_.path("pics/btiles20.png"), sheet));
    destroy_bitmap(sheet);
    BITMAP* bar = create_bitmap(300, 20);
    clear_to_color(bar, makecol(90, 60, 30));
    ASSERT_TRUE(save_picture(server_.path("pics/bg_t2.png"), bar));
    destroy_bitmap(bar);
    BITMAP* special = create_bitmap(256, 256);
    clear_to_color(special, makecol(255, 0, 255));
    ASSERT_TRUE(save_picture(server_.path("pics/special.png"), special));
    destroy_bitmap(special);
  }

  void create_character() {
    TestClient maker;
    ASSERT_EQ("C0", maker.log_in(server_.port(), LoginWords::creating(ACCOUNT, PASSWORD, CHARACTER, 0, 0, 0x200, 'M')))
        << server_.log();
    StartOfGame start;
    ASSERT_TRUE(maker.read_start_of_game(start));
    maker.send("q");
    ASSERT_TRUE(server_.wait_for_log("quit/removed")) << server_.log();
  }

  void type(const std::string& text) {
    for (char c : text) input_.key(text_key(c));
  }

  SavedDisplayGlobals saved_display_;
  Xvfb xvfb_;
  ScreenDisplay screen_;
  std::vector<std::string> message_boxes_;  // kept off the screen (the 24-bit desktop warns)
};

TEST_F(IntroOnScreen, TheMenuAndTheLoginFormLeadIntoTheGame) {
  ASSERT_TRUE(xvfb_.running());
  ASSERT_TRUE(server_.start_listening()) << server_.log();
  create_character();
  if (HasFatalFailure()) return;

  int first_screen = -1;
  bool drew_on_screen = false;
  // The run folder names no game of its own, so the first screen is the menu; 'j' opens
  // the login form.
  input_.action([&] {
    first_screen = intro_state;
    drew_on_screen = screen != nullptr && display().intro_art().back != nullptr;
  });
  input_.key(text_key('j'));
  input_.action([] {}, [] { return intro_state == INTRO_LOGIN; });
  type(CHARACTER);
  input_.key(KEY_ENTER);
  type(ACCOUNT);
  input_.key(KEY_ENTER);
  type(PASSWORD);
  input_.key(KEY_ENTER);
  input_.key(KEY_ENTER);  // past the server line to the "enter" line
  input_.key(KEY_ENTER);  // which submits
  int x = -1, y = -1;
  input_.action(
      [&] {
        x = me.x;
        y = me.y;
        note_close_button();
      },
      [] { return in_game && level_ready && input_state.server_x >= 0; });

  EXPECT_EQ(0, run_client(server_.dir(), {})) << server_.log();

  EXPECT_TRUE(input_.script_done());
  EXPECT_EQ(INTRO_MENU, first_screen);
  EXPECT_TRUE(drew_on_screen) << "the intro draws into the screen display's back buffer";
  EXPECT_EQ(CHARACTER, me.name);
  EXPECT_EQ('M', me.gender);
  // The character wakes on the temple's bind point (7, 7) of Riverford.
  EXPECT_EQ(7, x);
  EXPECT_EQ(7, y);
  // The character's second joining and departure (the first were her making) are the
  // client's, on the test's account.
  const auto times = [this](const std::string& text) {
    const std::string log = server_.log();
    int n = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(2, times(std::string(CHARACTER) + " has joined the game (id=0 ip=127.0.0.0 ac=" + ACCOUNT + " "))
      << server_.log();
  for (int waited = 0; waited < 10000 && times("quit/removed") < 2; waited += 20) platform::sleep_ms(20);
  EXPECT_EQ(2, times("quit/removed")) << server_.log();
}

}  // namespace
