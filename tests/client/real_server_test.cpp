// The client run as a user runs it with "-s", against the real drelsv in a copy of the run
// folder (the client's folder is the same copy): the login, the server's replies, the
// local server the client starts itself, and a server that goes away during play.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "client/dispatch_state.h"
#include "client/keys.h"
#include "client/local_player.h"
#include "client/local_server.h"
#include "client/login.h"
#include "client/object_lists.h"
#include "client/program_state.h"
#include "client/start_flags.h"
#include "common/encoding.h"
#include "common/net/transfer.h"
#include "common/strings.h"
#include "platform/clock.h"
#include "platform/process_spawn.h"
#include "platform/sockets.h"
#include "tests/client/client_fixture.h"
#include "tests/client/real_server_fixture.h"
#include "tests/common/temp_dir.h"
#include "tests/server/armed_fault.h"
#include "tests/server/clock_shift_control.h"
#include "tests/server/server_harness.h"
#include "tests/server/test_client.h"

namespace {

// The checksum line the client must send for the copy's data files, reckoned from the
// files themselves.
std::string expected_checksums(const ServerHarness& server) {
  std::string line = "Y ";
  for (int i = 0; i < NUM_SHARED_DATA_FILES; ++i) {
    if (i) line += ':';
    const std::string path = server.path(shared_data_files[i]);
    const bool present = std::filesystem::exists(path);
    const std::string bytes = present ? slurp(path) : "";
    append_format(line, "%x", present ? crc32_bzip2(bytes.data(), bytes.size()) : 0xffffffffu);
  }
  return line;
}

TEST_F(RealServer, LogsInAtOnceWithTheSavedSettings) {
  set_client_setting(server_.dir(), "trace", "1");
  set_client_setting(server_.dir(), "trace_password", "kvox");
  server_.remove_file("dat/cards.txt");
  ASSERT_TRUE(server_.start_listening()) << server_.log();
  create_anna();
  if (HasFatalFailure()) return;
  close_when(when_anna_plays());

  EXPECT_EQ(0, run_client(server_.dir(), {"-s"})) << display_.transcript();

  EXPECT_TRUE(display_.said("Connected.")) << display_.transcript();
  EXPECT_TRUE(display_.said("Quit and exit!"));
  const std::string log = server_.log();
  EXPECT_TRUE(contains(log, "Anna has joined the game (id=0 ip=127.0.0.0 ac=tester1 bin=drel hdd=" + machine_id));
  EXPECT_EQ(0, me.id);
  EXPECT_EQ("Anna", me.name);
  EXPECT_EQ('M', me.gender);
  EXPECT_GT(me.reported_hp_max, 0) << "from the status line";

  // What the client sent, seen in its trace: the checksums, and never a password.
  const std::string trace = slurp(server_.path("trace/drel.txt"));
  const std::string checksums = expected_checksums(server_);
  EXPECT_TRUE(contains(trace, "string=[" + checksums + "]")) << checksums;
  EXPECT_EQ(":ffffffff", checksums.substr(checksums.size() - 9)) << "the missing cards file";
  EXPECT_TRUE(contains(trace, "string=[C 540 tester1 ********** Anna * drel ")) << "the login line, masked";
  for (const std::string& file : {std::string("trace/drel.txt"), std::string("cl_log.txt")})
    EXPECT_FALSE(contains(slurp(server_.path(file)), TESTER_PW)) << file;
  ASSERT_TRUE(server_.wait_for_log("quit/removed")) << server_.log();
}

struct Refusal {
  const char* name;
  std::function<void(RealServer&, ServerHarness&)> prepare;
  bool start_server;  // false: the client finds no listener
  const char* message;
  int exit_code;
  int joins_before = 0;  // the test clients' own joins
  int back_to = INTRO_CREATE;  // the form a refusal that goes on in the intro opens
};

void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }

int count_of(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class RealServerRefusal : public RealServer, public ::testing::WithParamInterface<Refusal> {
 public:
  using RealServer::create_anna;
  std::vector<std::unique_ptr<TestClient>> others;
};

TEST_P(RealServerRefusal, ShowsTheMessageAndWaitsForAKey) {
  const Refusal& c = GetParam();
  if (c.start_server) {
    ASSERT_TRUE(server_.start_listening()) << server_.log();
  }
  c.prepare(*this, server_);
  if (HasFatalFailure()) return;
  input_.key('x', when_told("Press any key ..."));
  if (c.exit_code == 0) {  // back in the intro on its form: Esc to the menu, Esc to quit
    input_.key(ScriptedInput::KEY_ESC, [&c] { return intro_state == c.back_to; });
    input_.key(ScriptedInput::KEY_ESC);
  }
  EXPECT_EQ(c.exit_code, run_client(server_.dir(), {"-s"})) << display_.transcript();
  EXPECT_TRUE(display_.said(c.message)) << display_.transcript();
  EXPECT_TRUE(input_.script_done()) << "the refusal waits for a key";
  EXPECT_EQ(c.joins_before, count_of(server_.log(), "has joined the game")) << server_.log();
  EXPECT_FALSE(contains(slurp(server_.path("cl_log.txt")), TESTER_PW));
}

void set_client(ServerHarness& s, const std::string& key, const std::string& value) {
  set_client_setting(s.dir(), key, value);
}

INSTANTIATE_TEST_SUITE_P(
    Client, RealServerRefusal,
    ::testing::Values(
        // The words of the login refused: the login form opens on them, to be mended.
        Refusal{"WrongPassword", [](RealServer&, ServerHarness& s) { set_client(s, "passwd", "wrong-pw"); }, true,
                "Incorrect account login!", 0, 0, INTRO_LOGIN},
        Refusal{"NoSavedPassword", [](RealServer&, ServerHarness& s) { set_client(s, "passwd", ""); }, true,
                "Account, password and character name must be filled in, without blanks.", 0, 0, INTRO_LOGIN},
        Refusal{"AlreadyInTheGame",
                [](RealServer& t, ServerHarness& s) {
                  auto& self = static_cast<RealServerRefusal&>(t);
                  self.create_anna();
                  self.others.push_back(std::make_unique<TestClient>());
                  ASSERT_EQ("C0", self.others.back()->log_in(s.port(), LoginWords::existing(TESTER, TESTER_PW, "Anna")));
                },
                true, "Already logged in!", 1, 2},
        Refusal{"ServerFull",
                [](RealServer& t, ServerHarness& s) {
                  auto& self = static_cast<RealServerRefusal&>(t);
                  for (int i = 0; i < 5; ++i) {
                    self.others.push_back(std::make_unique<TestClient>());
                    ASSERT_TRUE(self.others.back()->connect(s.port()));
                    ASSERT_EQ(0, self.others.back()->read_ack());
                  }
                },
                true, "Server full!", 1},
        Refusal{"NotLinked", [](RealServer&, ServerHarness&) {}, true,
                "Requested character not linked to this account!", 0},
        Refusal{"BlankInThePassword", [](RealServer&, ServerHarness& s) { set_client(s, "passwd", "two words"); },
                true, "Account, password and character name must be filled in, without blanks.", 0, 0, INTRO_LOGIN}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

// A login the server refuses from the intro's form goes back to that form, its fields as
// they were, so that the player mends the password instead of finding the menu.
TEST_F(RealServer, ARefusedLoginGoesBackToTheLoginForm) {
  set_client(server_, "passwd", "wrong-pw");
  set_client(server_, "savepasswd", "1");
  ASSERT_TRUE(server_.start_listening()) << server_.log();
  create_anna();
  if (HasFatalFailure()) return;
  const int enter = scan::ENTER << 8 | '\r';
  input_.key(scan::J << 8 | 'j');  // the menu's "Journey Onward"
  for (int field = 0; field < 5; ++field) input_.key(enter);
  input_.key('x', when_told("Press any key ..."));
  int state_after = -1;
  input_.action([&] { state_after = intro_state; }, [] { return intro_state != INTRO_CONNECTED; });
  input_.key(ScriptedInput::KEY_ESC);
  input_.key(ScriptedInput::KEY_ESC);
  EXPECT_EQ(0, run_client(server_.dir(), {})) << display_.transcript();
  EXPECT_TRUE(display_.said("Incorrect account login!")) << display_.transcript();
  EXPECT_EQ(INTRO_LOGIN, state_after);
  EXPECT_EQ("Anna", client_config.get("name"));
}

// A stop signal in play ends the program as the close button does: the server is told,
// the play cycle cleans up, and the program ends normally.
TEST_F(RealServer, SigtermInPlayEndsTheProgramCleanly) {
  ASSERT_TRUE(server_.start_listening()) << server_.log();
  create_anna();
  if (HasFatalFailure()) return;
  input_.action([] { raise(SIGTERM); }, when_anna_plays());

  EXPECT_EQ(0, run_client(server_.dir(), {"-s"})) << display_.transcript();
  EXPECT_TRUE(input_.script_done());
  EXPECT_TRUE(display_.said("Quit and exit!")) << display_.transcript();
  EXPECT_TRUE(server_.wait_for_log("Anna (id=0, ip=127.0.0.0, ac=tester1, lvl=1) quit/removed. 0 player(s) online."))
      << server_.log();
  // The signal's note outlives the run in this process: the tests after this one start
  // without it.
  install_stop_signal();
}

// A new character's first save fails once: the server tries it again five seconds later,
// past the time the client waits for a line, and tells the client meanwhile that the
// character is being made. The client's login waits on and gets in.
TEST_F(RealServer, ANewCharacterWhoseFirstSaveFailsGetsIn) {
  ClockShiftControl clock(server_);
  ASSERT_NO_FATAL_FAILURE(start_past_first_save(server_, clock, "temporary write:1:EIO"));
  arm_fault(server_);
  client_config.set("dm", 0);
  account_password = TESTER_PW;
  machine_id = "1A2B3C4D";
  LoginRequest request;
  request.account = TESTER;
  request.program_name = "drel";
  request.new_character = true;
  request.new_name = "Nell";
  request.gender = 'M';
  request.avatar = 0x200;
  ASSERT_EQ(0, net.skcConnect("127.0.0.1", server_.port()));
  EXPECT_EQ(0, client_init(request)) << display_.transcript() << server_.log();
  net.close_connection(0);
  EXPECT_TRUE(display_.said("Your character is being made; please wait ...")) << display_.transcript();
  EXPECT_EQ("Nell", me.name);
  EXPECT_TRUE(contains(server_.log(), "cannot save: write of ")) << server_.log();
  EXPECT_TRUE(server_.wait_for_log("Nell has joined the game")) << server_.log();
}

TEST_F(RealServer, StaffOnlyServerClosesTheConnection) {
  create_anna_offline();
  if (HasFatalFailure()) return;
  server_.set_setting("dm_only", "1");
  ASSERT_TRUE(server_.start_listening()) << server_.log();
  input_.key('x', when_told("Press any key ..."));
  EXPECT_EQ(1, run_client(server_.dir(), {"-s"}));
  EXPECT_TRUE(display_.said("Connection closed!")) << display_.transcript();
}

TEST_F(RealServer, NoListenerOffersAnotherTryAndQGivesUp) {
  // No server: 'Q' tries again, 'q' gives up, and "-s" then ends the program.
  input_.key(ScriptedInput::KEY_SHIFT_Q, when_told("Press q to quit now or any other key to try again."));
  input_.key(ScriptedInput::KEY_Q);
  EXPECT_EQ(1, run_client(server_.dir(), {"-s"}));
  const std::string refused = "Could not connect to 127.0.0.1:" + std::to_string(server_.port());
  int attempts = 0;
  for (const std::string& m : display_.messages) attempts += m == refused;
  EXPECT_EQ(2, attempts) << display_.transcript();
  EXPECT_TRUE(contains(slurp(server_.path("cl_log.txt")), "could not connect to 127.0.0.1:"));
}

TEST_F(RealServer, LocalServerIsStartedAndEndsAfterTheClientQuits) {
  create_anna_offline();
  if (HasFatalFailure()) return;
  set_client_setting(server_.dir(), "server", "localhost");
  set_client_setting(server_.dir(), "dont_spawn_server", "0");
  close_when(when_server_logged("Anna has joined the game"));

  EXPECT_EQ(0, run_client(server_.dir(), {"-s"})) << display_.transcript();
  // "local": the server ends once its last player has left, and the ending client has
  // waited for it and collected it.
  EXPECT_EQ(-1, local_server_pid()) << "collected before the client ended";
  EXPECT_TRUE(contains(server_.log(), "Exiting.")) << server_.log();
  EXPECT_TRUE(contains(server_.log(), "argv1=[local]"));
}

// A local server that answers already (another client's in the same folder, one still
// playing) is played on: the client starts none beside it.
TEST_F(RealServer, AnAnsweringLocalServerIsPlayedOnAndNoneIsStarted) {
  ASSERT_TRUE(server_.start_listening()) << server_.log();
  create_anna();
  if (HasFatalFailure()) return;
  set_client_setting(server_.dir(), "server", "localhost");
  set_client_setting(server_.dir(), "dont_spawn_server", "0");
  pid_t started = 0;
  input_.action(
      [&] {
        started = local_server_pid();
        display_.press_close_button();
      },
      when_anna_plays());

  EXPECT_EQ(0, run_client(server_.dir(), {"-s"})) << display_.transcript();
  EXPECT_EQ(-1, started) << "a server was started beside the one that answered";
  EXPECT_EQ(0, count_of(server_.log(), "argv1=")) << "a second server in the folder\n" << server_.log();
  EXPECT_EQ(2, count_of(server_.log(), "Anna has joined the game")) << "the test's login and the client's";
}

// Resumes a process held still (SIGSTOP) once somebody opens the file `name` of the folder
// (the client asks whether a server holds the run folder by opening its lock file), or at
// the latest as it is destroyed.
class ResumeWhenOpened {
 public:
  ResumeWhenOpened(const std::string& folder, std::string name, pid_t pid)
      : fd_(inotify_init1(IN_CLOEXEC)), name_(std::move(name)), pid_(pid) {
    if (fd_ >= 0) inotify_add_watch(fd_, folder.c_str(), IN_OPEN);
    thread_ = std::thread([this] { wait_then_resume(); });
  }
  ~ResumeWhenOpened() {
    done_ = true;
    thread_.join();
    if (fd_ >= 0) close(fd_);
  }
  ResumeWhenOpened(const ResumeWhenOpened&) = delete;
  ResumeWhenOpened& operator=(const ResumeWhenOpened&) = delete;
  bool opened() const { return opened_; }

 private:
  void wait_then_resume() {
    alignas(inotify_event) char buf[4096];
    while (fd_ >= 0 && !done_ && !opened_) {
      if (!platform::wait_readable(fd_, 50)) continue;
      const ssize_t n = read(fd_, buf, sizeof buf);
      for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
        if (e->len > 0 && name_ == e->name) opened_ = true;
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      }
    }
    kill(pid_, SIGCONT);
  }

  int fd_;
  std::string name_;
  pid_t pid_;
  std::atomic<bool> done_{false}, opened_{false};
  std::thread thread_;
};

// The player quits to the intro and logs in again while the server he left still stops
// (held still here once it has closed its port): the client finds the run folder held and
// waits, starting no server beside it, and starts the next one once that one is gone. The
// next time he quits to the intro, the server he left ends by itself and is collected
// there, not left a zombie until the client ends.
TEST_F(RealServer, LocalServersFollowEachOtherAndAreCollectedInTheIntro) {
  create_anna_offline();
  if (HasFatalFailure()) return;
  set_client_setting(server_.dir(), "server", "localhost");
  set_client_setting(server_.dir(), "dont_spawn_server", "0");
  set_client_setting(server_.dir(), "savepasswd", "1");
  // The intro's login takes the server from the list.
  spit(server_.path("dat/serverlist.txt"), "Test:localhost:" + std::to_string(server_.port()) + "\n");
  std::vector<pid_t> servers;
  const auto playing = [this](int times) -> ScriptedInput::Condition {
    return [this, times, polls = 0]() mutable {
      return in_game && ++polls % 50 == 0 && count_of(server_.log(), "Anna has joined the game") >= times;
    };
  };
  const auto quit_to_intro = [&servers] {
    servers.push_back(local_server_pid());
    quit_flag = true;
    net.sckSend("q");
  };
  constexpr int KEY_J = (scan::J << 8) | 'j', KEY_ENTER = (scan::ENTER << 8) | '\r';
  input_.action(quit_to_intro, playing(1));
  std::unique_ptr<ResumeWhenOpened> resume;
  const std::string closed = "port " + std::to_string(server_.port()) + " closed";
  input_.action(
      [&] {
        ASSERT_EQ(0, kill(servers[0], SIGSTOP));
        resume = std::make_unique<ResumeWhenOpened>(server_.dir(), "drelsv.lock", servers[0]);
      },
      [this, closed] { return intro_state == INTRO_MENU && contains(server_.log(), closed); });
  // The login form, filled in from the settings, logs in from its last line.
  input_.key(KEY_J);
  for (int line = 0; line < 5; ++line) input_.key(KEY_ENTER);
  input_.action(quit_to_intro, playing(2));
  // Esc quits from the menu, once the server left has ended and been collected.
  input_.key(ScriptedInput::KEY_ESC, [&servers] {
    return intro_state == INTRO_MENU && servers.size() == 2 && !platform::process_exists(servers[1]);
  });

  EXPECT_EQ(0, run_client(server_.dir(), {"-s"})) << display_.transcript();
  ASSERT_TRUE(resume);
  EXPECT_TRUE(resume->opened()) << "the client did not ask whether the folder was held";
  resume.reset();
  EXPECT_TRUE(input_.script_done()) << display_.transcript();
  ASSERT_EQ(2u, servers.size());
  EXPECT_GT(servers[0], 0);
  EXPECT_GT(servers[1], 0);
  EXPECT_NE(servers[0], servers[1]);
  for (pid_t pid : servers) EXPECT_FALSE(platform::process_exists(pid)) << pid;
  const std::string log = server_.log();
  EXPECT_EQ(2, count_of(log, "argv1=[local]")) << log;
  EXPECT_EQ(2, count_of(log, "Exiting.")) << log;
  EXPECT_EQ(-1, local_server_pid());
}

TEST_F(RealServer, NoLocalServerWhenTheSettingSaysSo) {
  set_client_setting(server_.dir(), "server", "localhost");
  set_client_setting(server_.dir(), "dont_spawn_server", "1");
  input_.key(ScriptedInput::KEY_Q, when_told("Press q to quit now or any other key to try again."));
  EXPECT_EQ(1, run_client(server_.dir(), {"-s"}));
  EXPECT_EQ(-1, local_server_pid());
  platform::sleep_ms(300);
  EXPECT_FALSE(std::filesystem::exists(server_.path("sv_log.txt"))) << "no server ran in the folder";
}

TEST_F(RealServer, AServerThatGoesAwayEndsThePlayCycleAndTheNextStartsClean) {
  ASSERT_TRUE(server_.start_listening()) << server_.log();
  create_anna();
  if (HasFatalFailure()) return;
  // In play (the level entered, so no pull after the login is under way), the flags of a
  // connection are set before the server is killed.
  const ScriptedInput::Condition joined = when_server_logged("Anna has joined the game");
  input_.action(
      [this] {
        in_game = level_ready = data_ready = inventory_synced = bank_synced = true;
        dispatch.data_file_errors = 2;
        dispatch.whisper_senders = {"Bob"};
        dispatch.grouped_messages = {"M later"};
        selection_list.add(Item(0x100), 1);
        client_config.set("marker", "kept");
        ASSERT_TRUE(server_.stop(SIGKILL) || true);
      },
      [joined] { return in_game && joined(); });
  input_.key(ScriptedInput::KEY_Q, when_told("Press q to quit."));
  input_.key(ScriptedInput::KEY_ESC);  // the next cycle's intro: its Quit
  bool clean = false;
  display_.observer = [&](const std::string& call) {
    if (call != "ensure_gfx_mode") return;
    clean = !in_game && !level_ready && !data_ready && !inventory_synced && !bank_synced &&
            dispatch.data_file_errors == 0 && dispatch.whisper_senders.empty() &&
            dispatch.grouped_messages.empty() && selection_list.count == 0 && !quit_flag;
  };

  EXPECT_EQ(0, run_client(server_.dir(), {"-s"})) << display_.transcript();
  for (const char* line : {"Connection from server closed.", "Please restart the game if you would like to reconnect.",
                           "Press q to quit."})
    EXPECT_TRUE(display_.said(line)) << line;
  EXPECT_TRUE(clean) << "the next cycle starts with nothing of the last connection";
  EXPECT_TRUE(contains(slurp(server_.path("client.cfg")), "marker=kept")) << "saved at the end of play";
}

}  // namespace
