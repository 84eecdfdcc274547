/*
 * Runs the real server program for a test in a temporary copy of the run folder, with its own
 * settings and port. Settings and environment are prepared first, then start spawns the program,
 * and start_listening also waits until its log says it is up. Tests follow the child through the
 * files it writes: the waits on files and log poll, and give up early once running() finds that it
 * has ended. pid_ ties the methods together: above zero it names a child not yet reaped. The
 * destructor kills what still runs and deletes the copy.
 */
#include "tests/server/server_harness.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/clock.h"
#include "platform/directory.h"
#include "platform/process_list.h"
#include "platform/process_spawn.h"
#include "platform/sockets.h"
#include "platform/textfile.h"
#include "tests/common/free_port.h"
#include "tests/common/temp_dir.h"
#include "tests/server/test_accounts.h"

// POSIX leaves the declaration of this variable to the program that uses it.
extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int POLL_MS = 10;

// Follows the shell's convention for a death by signal: SIGKILL, number 9, gives 137.
int decode_status(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// The server.cfg lines with `key` set to `value` (or dropped when value is null).
void rewrite_setting(const std::string& file, const std::string& key, const std::string* value) {
  // A file that cannot be read counts as empty, so setting a value then writes a file with that
  // one line.
  auto lines = platform::read_text_lines(file).value_or(std::vector<std::string>{});
  std::ostringstream out;
  bool done = false;
  for (const std::string& line : lines) {
    // The "=" belongs to the comparison, so a longer key that begins with this one is left alone.
    // The first match is replaced in its place and later duplicates are dropped.
    if (line.rfind(key + "=", 0) == 0) {
      if (value && !done) out << key << '=' << *value << '\n';
      done = true;
      continue;
    }
    out << line << '\n';
  }
  // The key had no line yet, so it goes at the end.
  if (value && !done) out << key << '=' << *value << '\n';
  spit(file, out.str());
}

}  // namespace

ServerHarness::ServerHarness() {
  // mkdtemp writes the folder's final name over the X's, so it needs an array it may change, not a
  // string literal.
  char pattern[] = "/tmp/drel_server_XXXXXX";
  if (!mkdtemp(pattern)) throw std::runtime_error("cannot make a temporary folder");
  dir_ = pattern;
  const fs::path run = DREL_RUN_DIR;
  for (const fs::directory_entry& entry : fs::directory_iterator(run)) {
    const fs::path target = fs::path(dir_) / entry.path().filename();
    if (entry.path().filename() == "drelsv" || entry.path().filename() == "drel") {
      // The programs are large and never written: a hard link does (it keeps the copy's
      // path as the program's own, so each still works in the copy).
      std::error_code ec;
      fs::create_hard_link(entry.path(), target, ec);
      // A link can fail, for instance when the temporary folder is on another file system; the
      // program is then copied below like the rest.
      if (!ec) continue;
    }
    fs::copy(entry.path(), target, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
  // What a server run in the run folder itself may have left there belongs to that run.
  for (const char* leftover :
       {"sv_log.txt", "chat.txt", "console.txt", "etc/whosonline.txt", "trace", "database", "drelsv.lock"}) {
    std::error_code ec;
    fs::remove_all(path(leftover), ec);
  }
  // The world's own merchant belongs to Keeper, who has no character in it: in the tests he
  // is the character of the cottage's account, which alone may make him.
  const std::string accounts = path("etc/accounts.txt");
  // The temporary stream closes at the end of this statement, so the added line is in the file
  // before the next call runs.
  std::ofstream(accounts, std::ios::app) << "tester5:Keeper\n";
  write_test_accounts(dir_);
  port_ = free_loopback_port();
  set_setting("port", std::to_string(port_));
  // A test that wants the server's own database asks for it (tests/database/).
  set_setting("private_database", "0");
}

// The server goes first, so that it can neither write into the folder nor start more processes
// during the cleanup. The error code keeps a failed removal from throwing out of the destructor.
ServerHarness::~ServerHarness() {
  kill_and_reap();
  end_private_database();
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

void ServerHarness::set_setting(const std::string& key, const std::string& value) {
  rewrite_setting(path("server.cfg"), key, &value);
}

void ServerHarness::remove_setting(const std::string& key) { rewrite_setting(path("server.cfg"), key, nullptr); }

void ServerHarness::remove_spawners(int level) {
  char name[32];
  // Level 1 gives smaps/lvl001.fea.
  std::snprintf(name, sizeof name, "smaps/lvl%03d.fea", level);
  std::istringstream features(slurp(path(name)));
  std::string kept;
  for (std::string line; std::getline(features, line);)
    if (line.rfind("spawner", 0) != 0) kept += line + "\n";
  spit(path(name), kept);
}

void ServerHarness::remove_file(const std::string& relative) {
  std::error_code ec;
  fs::remove(path(relative), ec);
}

void ServerHarness::set_environment(const std::string& key, const std::string& value) {
  // An earlier value for the key is taken out first, so the child never gets two entries for it.
  std::erase_if(environment_, [&](const std::string& entry) { return entry.rfind(key + "=", 0) == 0; });
  environment_.push_back(key + "=" + value);
}

bool ServerHarness::start(const std::vector<std::string>& args) {
  // A server that has ended but was not yet noticed still counts as started: running(),
  // wait_exit() or stop() must see its end before a new start works.
  if (pid_ > 0) return false;
  platform::SpawnOptions options;
  options.output = path("console.txt");
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    // The key keeps its "=", so only an entry of exactly this name is replaced by the test's own.
    const std::string key = entry.substr(0, entry.find('=') + 1);
    const bool replaced = std::any_of(environment_.begin(), environment_.end(),
                                      [&](const std::string& mine) { return mine.rfind(key, 0) == 0; });
    if (!replaced) options.environment.push_back(entry);
  }
  options.environment.insert(options.environment.end(), environment_.begin(), environment_.end());
  // The server goes with the test program, however that ends (a timeout, Ctrl-C, a crash).
  options.signal_when_parent_ends = SIGKILL;
  const pid_t pid = platform::spawn_detached(path("drelsv"), args, options);
  if (pid < 0) return false;
  pid_ = pid;
  // The code of an earlier run must not be taken for this one's.
  exit_code_.reset();
  return true;
}

bool ServerHarness::start_listening(const std::vector<std::string>& args) {
  // Another program may take the free port between its choice and the server's bind.
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (!start(args)) return false;
    if (wait_for_log("starting!")) return true;
    // Only a server that ended over its port is worth another try. One that is still running but
    // silent is left as it is, and the caller gets false.
    if (running() || log().find("problem binding socket") == std::string::npos) return false;
    // The old log holds the binding error, which would otherwise be found again after the next
    // attempt.
    remove_file("sv_log.txt");
    port_ = free_loopback_port();
    set_setting("port", std::to_string(port_));
    if (port_changed) port_changed(port_);
  }
  return false;
}

// Also reaps the child: the first call after its end stores the exit code and clears pid_, so no
// later signal can go to a number the system has given to another process.
bool ServerHarness::running() {
  if (pid_ <= 0) return false;
  int status = 0;
  pid_t r = waitpid(pid_, &status, WNOHANG);
  if (r == 0) return true;
  if (r == pid_) exit_code_ = decode_status(status);
  pid_ = -1;
  return false;
}

// Without a value the time ran out, or there is no exit code to tell, as when no server was
// started.
std::optional<int> ServerHarness::wait_exit(int timeout_ms) {
  const int64_t deadline = platform::now_ms() + timeout_ms;
  while (running()) {
    if (platform::now_ms() >= deadline) return std::nullopt;
    platform::sleep_ms(POLL_MS);
  }
  return exit_code_;
}

// Gives the code of a server that had already ended. One that outlasts the timeout is killed, and
// the empty answer tells that the signal did not end it in time.
std::optional<int> ServerHarness::stop(int signal_number, int timeout_ms) {
  if (!running()) return exit_code_;
  kill(pid_, signal_number);
  std::optional<int> code = wait_exit(timeout_ms);
  if (!code) kill_and_reap();
  return code;
}

void ServerHarness::kill_and_reap() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  int status = 0;
  // A signal to the test program can interrupt the wait, which then starts again; otherwise the
  // killed child would stay unreaped. exit_code_ is not set here.
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
}

void ServerHarness::end_private_database() {
  // Only the database of this copy, and what a server killed while making it left: their
  // command lines name the copy's folder.
  const std::vector<pid_t> left = platform::processes_naming(dir_ + "/");
  for (const pid_t pid : left) kill(pid, SIGKILL);
  // One deadline serves all the processes together, so many of them do not lengthen the wait.
  const int64_t deadline = platform::now_ms() + DEFAULT_TIMEOUT_MS;
  for (const pid_t pid : left)
    while (platform::process_running(pid) && platform::now_ms() < deadline) platform::sleep_ms(POLL_MS);
}

std::string ServerHarness::log() const { return slurp(path("sv_log.txt")); }

std::string ServerHarness::password_of(const std::string& account) const {
  std::istringstream lines(slurp(path("etc/passwd.txt")));
  for (std::string line; std::getline(lines, line);) {
    // "note:account:password", further fields after another colon.
    const size_t first = line.find(':');
    if (first == std::string::npos || line.compare(first + 1, account.size() + 1, account + ":") != 0) continue;
    // For "note:bob:pw:x" and the account bob, first is 4, so from is 4 + 3 + 2 = 9 and the next
    // colon is at 11, which leaves "pw". Without another colon the length is huge and substr stops
    // at the line's end.
    const size_t from = first + account.size() + 2;
    return line.substr(from, line.find(':', from) - from);
  }
  return "";
}

std::vector<std::string> ServerHarness::log_lines() const {
  std::vector<std::string> lines;
  std::istringstream in(log());
  std::string line;
  // Each line is "dd-mm-yyyy hh:mm:ss: text".
  constexpr size_t STAMP_LENGTH = 21;
  while (std::getline(in, line)) lines.push_back(line.size() >= STAMP_LENGTH ? line.substr(STAMP_LENGTH) : line);
  return lines;
}

bool ServerHarness::wait_for_log(const std::string& text, int timeout_ms) {
  return wait_for_log_count(text, 1, timeout_ms);
}

std::string ServerHarness::file_once_holding(const std::string& relative, const std::string& text, int timeout_ms) {
  return file_once(
      relative, [&text](const std::string& content) { return content.find(text) != std::string::npos; }, timeout_ms);
}

// The content last read comes back even when it was never ready, so the caller must check it. The
// file is read at least once, whatever the timeout.
std::string ServerHarness::file_once(const std::string& relative, const std::function<bool(const std::string&)>& ready,
                                     int timeout_ms) {
  const int64_t deadline = platform::now_ms() + timeout_ms;
  for (;;) {
    const std::string content = slurp(path(relative));
    if (ready(content) || !running() || platform::now_ms() >= deadline) return content;
    platform::sleep_ms(POLL_MS);
  }
}

bool ServerHarness::wait_for_file_gone(const std::string& relative, int timeout_ms) {
  const int64_t deadline = platform::now_ms() + timeout_ms;
  for (;;) {
    if (!platform::file_exists(path(relative))) return true;
    // An ended server will not remove the file any more, so waiting on is useless.
    if (!running() || platform::now_ms() >= deadline) return false;
    platform::sleep_ms(POLL_MS);
  }
}

int ServerHarness::count_in_log(const std::string& text) const {
  // An empty text would match at the same place forever, as the search moves on by its length.
  // Matches do not overlap: "aa" counts twice in "aaaa".
  if (text.empty()) return 0;
  const std::string l = log();
  int n = 0;
  for (size_t at = l.find(text); at != std::string::npos; at = l.find(text, at + text.size())) ++n;
  return n;
}

// The count runs over the whole log, not from the moment of the call. To wait for a new line, take
// count_in_log first and ask for one more.
bool ServerHarness::wait_for_log_count(const std::string& text, int times, int timeout_ms) {
  const int64_t deadline = platform::now_ms() + timeout_ms;
  for (;;) {
    if (count_in_log(text) >= times) return true;
    // The child may have written the line just before it ended.
    if (!running()) return count_in_log(text) >= times;
    if (platform::now_ms() >= deadline) return false;
    platform::sleep_ms(POLL_MS);
  }
}
