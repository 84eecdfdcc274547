#pragma once
// Runs the real server for a test: a private copy of the run folder (the built drelsv and
// the bundled world) in a temporary folder, with a free loopback port written into its
// server.cfg and the tests' accounts into its etc/passwd.txt (test_accounts.h); the server
// runs there as a child process with the arguments the test gives, is spoken to over
// loopback with TestClient, and is read through its log. The copy runs
// without the server's private database unless the test sets private_database=1. The
// destructor always stops the child (SIGTERM, then SIGKILL), reaps it, ends a private
// database it left running and removes the folder; a test program that ends without its
// destructor (killed, crashed) takes the server with it.
//
//   ServerHarness server;
//   ASSERT_TRUE(server.start_listening({"local"})) << server.log();
//   TestClient client;
//   ASSERT_TRUE(client.connect(server.port()));
#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class ServerHarness {
 public:
  // Start-up and shutdown run sanitized in the test build: be generous.
  static constexpr int DEFAULT_TIMEOUT_MS = 20000;

  ServerHarness();
  ~ServerHarness();
  ServerHarness(const ServerHarness&) = delete;
  ServerHarness& operator=(const ServerHarness&) = delete;

  // The copy of the run folder and paths inside it.
  const std::string& dir() const { return dir_; }
  std::string path(const std::string& relative) const { return dir_ + "/" + relative; }
  int port() const { return port_; }
  // Called with the new port when the chosen one was taken before the server could bind
  // it and the server was started again on another: whatever named the old port (a
  // client's configuration) is pointed at the new one.
  std::function<void(int port)> port_changed;
  // The running server's process id (-1 when none runs).
  pid_t pid() const { return pid_; }

  // The password of the account's first line in the copy's etc/passwd.txt ("" when it has
  // none): for demo and guest the one the build made for the run folder.
  std::string password_of(const std::string& account) const;

  // Changes to the copy before the server starts: a server.cfg setting set (added when
  // missing) or removed, and a file removed.
  void set_setting(const std::string& key, const std::string& value);
  void remove_setting(const std::string& key);
  void remove_file(const std::string& relative);
  // A level of the bundled world without its spawners (Riverford's villagers wander and
  // would step into what a test watches).
  void remove_spawners(int level = 1);
  // An environment variable for the next starts, in place of the test's own value.
  void set_environment(const std::string& key, const std::string& value);

  // Starts drelsv from the copy with these arguments; its console goes to console.txt.
  bool start(const std::vector<std::string>& args = {});
  // Starts it and waits until it listens ("starting!"), choosing another port when the
  // free one was taken meanwhile. False when it did not get that far (see log()).
  bool start_listening(const std::vector<std::string>& args = {});
  bool running();
  // Sends the signal and waits for the exit; the exit code, or nothing when the child had
  // to be killed or was not running.
  std::optional<int> stop(int signal_number, int timeout_ms = DEFAULT_TIMEOUT_MS);
  // Waits for the child to end by itself; its exit code (128 + n for a signal n), or
  // nothing when it was still running at the deadline.
  std::optional<int> wait_exit(int timeout_ms = DEFAULT_TIMEOUT_MS);

  // The server's log ("sv_log.txt" of the copy), as it stands now.
  std::string log() const;
  // The log's text after each line's time stamp, in order.
  std::vector<std::string> log_lines() const;
  // Waits until the log holds `text`; false at the deadline or when the server has ended
  // without writing it.
  bool wait_for_log(const std::string& text, int timeout_ms = DEFAULT_TIMEOUT_MS);
  // How many times the log holds `text` now.
  int count_in_log(const std::string& text) const;
  // Waits until the log holds `text` at least `times` times; false as wait_for_log.
  bool wait_for_log_count(const std::string& text, int times, int timeout_ms = DEFAULT_TIMEOUT_MS);
  // The copy's file once it holds `text`: the server writes its saves behind its loop, so a
  // change reaches the disk a little after the reply that told of it. What the file holds
  // at the deadline (or when the server has ended) otherwise.
  std::string file_once_holding(const std::string& relative, const std::string& text,
                                int timeout_ms = DEFAULT_TIMEOUT_MS);
  // The same once `ready` says so of its content (a text gone from it, say).
  std::string file_once(const std::string& relative, const std::function<bool(const std::string&)>& ready,
                        int timeout_ms = DEFAULT_TIMEOUT_MS);
  // Waits until the copy's file is gone (removed behind the loop as saves are written);
  // false at the deadline or when the server has ended with the file still there.
  bool wait_for_file_gone(const std::string& relative, int timeout_ms = DEFAULT_TIMEOUT_MS);

 private:
  void kill_and_reap();
  // The private database of the copy, when the server left it running (it was killed).
  void end_private_database();

  std::string dir_;
  std::vector<std::string> environment_;  // "KEY=value"
  int port_ = 0;
  pid_t pid_ = -1;
  std::optional<int> exit_code_;
};
