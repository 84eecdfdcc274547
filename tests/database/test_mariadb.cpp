#include "tests/database/test_mariadb.h"

#include <mysql.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "common/config.h"
#include "platform/clock.h"
#include "platform/process_spawn.h"
#include "tests/common/free_port.h"
#include "tests/common/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr int READY_TIMEOUT_MS = 60000;
constexpr int STOP_TIMEOUT_MS = 60000;
constexpr int POLL_MS = 20;
constexpr int PORT_ATTEMPTS = 5;

// The server's programs: in the system folders even when they are not on the PATH (root's
// PATH has /usr/sbin, a normal user's often not).
std::string tool(const std::string& name) {
  for (const char* folder : {"/usr/sbin/", "/usr/bin/", "/usr/local/sbin/", "/usr/local/bin/"}) {
    const std::string path = folder + name;
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return name;
}

// The server refuses to run as root unless told to stay root.
void add_user_option(std::vector<std::string>& args) {
  if (geteuid() == 0) args.push_back("--user=root");
}

// The server's memory and files kept small: many of them run at once under ctest.
void add_small_server_options(std::vector<std::string>& args) {
  for (const char* option : {"--innodb-buffer-pool-size=8M", "--innodb-log-file-size=4M",
                             "--innodb-use-native-aio=0", "--skip-name-resolve"})
    args.push_back(option);
}

// Starts the program with stdin from `input` (or /dev/null) and stdout and stderr into
// `output`; it gets SIGKILL when the test process dies, so none outlives a crashed test.
pid_t spawn(const std::vector<std::string>& args, const std::string& input, const std::string& output) {
  platform::SpawnOptions options;
  if (!input.empty()) options.input = input;
  options.output = output;
  options.signal_when_parent_ends = SIGKILL;
  return platform::spawn_detached(args.front(), {args.begin() + 1, args.end()}, options);
}

// Waits for the child; its exit code, or -1 when it did not exit normally.
int wait_child(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int run(const std::vector<std::string>& args, const std::string& input, const std::string& output) {
  const pid_t pid = spawn(args, input, output);
  return pid < 0 ? -1 : wait_child(pid);
}

struct HandleCloser {
  void operator()(MYSQL* handle) const { mysql_close(handle); }
};
using Handle = std::unique_ptr<MYSQL, HandleCloser>;

// A connection as root over the server's socket, to the database when one is named; null
// with the reason in `error`.
Handle connect_as_root(const std::string& socket, const char* database, std::string& error) {
  Handle handle(mysql_init(nullptr));
  if (!handle) {
    error = "mysql_init failed";
    return nullptr;
  }
  if (!mysql_real_connect(handle.get(), "localhost", "root", "", database, 0, socket.c_str(), 0)) {
    error = mysql_error(handle.get());
    return nullptr;
  }
  return handle;
}

}  // namespace

const std::vector<std::string>& TestMariaDb::tables() {
  static const std::vector<std::string> names = {"delivery", "bonus", "chat", "kills", "subscription", "ignorePlayer",
                                                "pmerchdump", "pmerchbuyreq", "mail", "attachment", "moveReceipt"};
  return names;
}

TestMariaDb::TestMariaDb() {
  char pattern[] = "/tmp/drel_mariadb_XXXXXX";
  if (!mkdtemp(pattern)) throw std::runtime_error("cannot make a temporary folder");
  dir_ = pattern;
  data_ = dir_ + "/data";
  socket_ = dir_ + "/mariadb.sock";
}

TestMariaDb::~TestMariaDb() {
  stop();
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

bool TestMariaDb::start() {
  if (!install()) return false;
  for (int attempt = 0; attempt < PORT_ATTEMPTS; ++attempt) {
    port_ = free_loopback_port();
    if (launch()) break;
    // Another program may have taken the port since it was free; anything else is fatal.
    if (slurp(dir_ + "/mariadbd.err").find("Address already in use") == std::string::npos) return false;
  }
  if (!running()) return false;
  const std::string login = std::string("'") + USER + "'@'127.0.0.1'";
  if (!exec_in(nullptr, std::string("create database ") + DATABASE) ||
      !exec_in(nullptr, "create user " + login + " identified by '" + PASSWORD + "'") ||
      !exec_in(nullptr, std::string("grant all on ") + DATABASE + ".* to " + login))
    return false;
  return load_schema();
}

bool TestMariaDb::install() {
  std::vector<std::string> args = {tool("mariadb-install-db"), "--no-defaults", "--datadir=" + data_,
                                   "--auth-root-authentication-method=normal", "--skip-test-db",
                                   // Its own temporary tables beside its data: two servers
                                   // set up at once in a shared /tmp can pick the same names.
                                   "--tmpdir=" + dir_};
  add_small_server_options(args);
  add_user_option(args);
  const std::string log = dir_ + "/install.log";
  if (run(args, "", log) != 0) {
    error_ = "mariadb-install-db failed:\n" + slurp(log);
    return false;
  }
  return true;
}

bool TestMariaDb::launch() {
  std::vector<std::string> args = {tool("mariadbd"),
                                    "--no-defaults",
                                    "--datadir=" + data_,
                                    "--socket=" + socket_,
                                    "--port=" + std::to_string(port_),
                                    "--bind-address=127.0.0.1",
                                    "--pid-file=" + dir_ + "/mariadbd.pid",
                                    "--tmpdir=" + dir_,
                                    "--log-error=" + dir_ + "/mariadbd.err"};
  add_small_server_options(args);
  add_user_option(args);
  pid_ = spawn(args, "", dir_ + "/mariadbd.out");
  if (pid_ < 0) {
    error_ = "cannot start mariadbd";
    return false;
  }
  return wait_ready();
}

bool TestMariaDb::wait_ready() {
  const int64_t deadline = platform::now_ms() + READY_TIMEOUT_MS;
  std::string reason;
  while (platform::now_ms() < deadline) {
    if (!running()) {
      error_ = "mariadbd ended:\n" + slurp(dir_ + "/mariadbd.err");
      return false;
    }
    if (connect_as_root(socket_, nullptr, reason)) return true;
    platform::sleep_ms(POLL_MS);
  }
  error_ = "mariadbd did not answer: " + reason + "\n" + slurp(dir_ + "/mariadbd.err");
  kill_server();
  return false;
}

bool TestMariaDb::load_schema() {
  const std::string log = dir_ + "/schema.log";
  const std::vector<std::string> args = {tool("mariadb"), "--no-defaults", "--user=root", "--socket=" + socket_,
                                         DATABASE};
  if (run(args, DREL_SCHEMA, log) != 0) {
    error_ = "loading the schema failed:\n" + slurp(log);
    return false;
  }
  return true;
}

bool TestMariaDb::running() {
  if (pid_ <= 0) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) == 0) return true;
  pid_ = -1;
  return false;
}

bool TestMariaDb::stop() {
  if (!running()) return true;
  kill(pid_, SIGTERM);
  const int64_t deadline = platform::now_ms() + STOP_TIMEOUT_MS;
  while (running()) {
    if (platform::now_ms() >= deadline) {
      kill_server();
      return false;
    }
    platform::sleep_ms(POLL_MS);
  }
  return true;
}

namespace {

// Whether every thread of the process has stopped. A stop signal only asks: until each
// thread has taken it, the server may still answer a query or two.
bool all_threads_stopped(pid_t pid) {
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator(tasks, ec)) {
    const std::string stat = slurp(task.path().string() + "/stat");
    // "pid (name) S ...": the state follows the closing bracket of the name.
    const size_t bracket = stat.rfind(')');
    if (bracket == std::string::npos || bracket + 2 >= stat.size()) return false;
    const char state = stat[bracket + 2];
    if (state != 'T' && state != 't') return false;
  }
  return !ec;
}

}  // namespace

bool TestMariaDb::pause() {
  if (!running() || kill(pid_, SIGSTOP) != 0) return false;
  const int64_t deadline = platform::now_ms() + STOP_TIMEOUT_MS;
  while (!all_threads_stopped(pid_)) {
    if (platform::now_ms() >= deadline) return false;
    platform::sleep_ms(1);
  }
  return true;
}

bool TestMariaDb::resume() { return running() && kill(pid_, SIGCONT) == 0; }

bool TestMariaDb::ensure_live() {
  if (running()) {
    kill(pid_, SIGCONT);
    return wait_ready();
  }
  return launch();
}

bool TestMariaDb::restart() { return (!running() || stop()) && launch(); }

void TestMariaDb::kill_server() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  wait_child(pid_);
  pid_ = -1;
}

std::vector<std::pair<std::string, std::string>> TestMariaDb::settings() const {
  return {{"db_port", std::to_string(port_)}, {"db_user", USER}, {"db_password", PASSWORD}, {"db_name", DATABASE}};
}

void TestMariaDb::configure(Config& config) const {
  for (const auto& [key, value] : settings()) config.set(key, value);
}

bool TestMariaDb::exec(const std::string& sql) { return exec_in(DATABASE, sql); }

TestMariaDb::Session::Session(TestMariaDb& server) {
  handle_ = connect_as_root(server.socket_, DATABASE, error_).release();
}

TestMariaDb::Session::~Session() {
  if (handle_) mysql_close(handle_);
}

bool TestMariaDb::Session::exec(const std::string& sql) {
  if (!handle_) return false;
  if (mysql_real_query(handle_, sql.data(), sql.size()) != 0) {
    error_ = mysql_error(handle_);
    return false;
  }
  if (MYSQL_RES* result = mysql_store_result(handle_)) mysql_free_result(result);
  return true;
}

bool TestMariaDb::exec_in(const char* database, const std::string& sql) {
  Handle handle = connect_as_root(socket_, database, error_);
  if (!handle) return false;
  if (mysql_real_query(handle.get(), sql.data(), sql.size()) != 0) {
    error_ = mysql_error(handle.get());
    return false;
  }
  MYSQL_RES* result = mysql_store_result(handle.get());
  if (result) mysql_free_result(result);
  return true;
}

std::vector<std::vector<std::string>> TestMariaDb::rows(const std::string& sql) {
  std::vector<std::vector<std::string>> out;
  Handle handle = connect_as_root(socket_, DATABASE, error_);
  if (!handle || mysql_real_query(handle.get(), sql.data(), sql.size()) != 0) {
    if (handle) error_ = mysql_error(handle.get());
    return out;
  }
  MYSQL_RES* result = mysql_store_result(handle.get());
  if (!result) return out;
  const unsigned int fields = mysql_num_fields(result);
  while (MYSQL_ROW row = mysql_fetch_row(result)) {
    const unsigned long* lengths = mysql_fetch_lengths(result);
    std::vector<std::string>& r = out.emplace_back();
    for (unsigned int i = 0; i < fields; ++i) r.push_back(row[i] ? std::string(row[i], lengths[i]) : "NULL");
  }
  mysql_free_result(result);
  return out;
}

std::string TestMariaDb::value(const std::string& sql) {
  const std::vector<std::vector<std::string>> r = rows(sql);
  return r.empty() || r[0].empty() ? "" : r[0][0];
}

bool TestMariaDb::empty_tables() {
  // A trigger an earlier test made and could not drop (it stopped at a failed assertion)
  // would refuse or change this test's statements.
  for (const std::vector<std::string>& trigger : rows("select trigger_name from information_schema.triggers "
                                                       "where trigger_schema = database()")) {
    if (trigger.empty() || !exec("drop trigger if exists `" + trigger[0] + "`")) return false;
  }
  for (const std::string& table : tables()) {
    if (!exec("delete from " + table)) return false;
  }
  return true;
}
