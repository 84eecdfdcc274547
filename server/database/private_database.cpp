#include "server/database/private_database.h"

#include <errmsg.h>
#include <mysql.h>
#include <pwd.h>
#include <signal.h>
#include <sys/statvfs.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

#include "common/config.h"
#include "common/log.h"
#include "platform/clock.h"
#include "platform/gcc_false_alarms.h"
#include "platform/process_list.h"
#include "platform/process_spawn.h"
#include "platform/textfile.h"
#include "server/database/database_login.h"
#include "services/secret_setting.h"

namespace {

namespace fs = std::filesystem;

// The game's login and database in the private database.
constexpr const char* LOGIN = "drel";
constexpr const char* DATABASE_NAME = "drel";
constexpr const char* PASSWORD_SETTING = "private_database_password";
constexpr const char* SCHEMA_FILE = "db/schema.sql";
// Making the data folder takes seconds, more on a busy machine; a start far less.
constexpr int64_t READY_TIMEOUT_MS = 180000;
// A database left running writes its pid file (by which it is found) once its socket is in
// place: it answers at once, unless nobody can reach it.
constexpr int64_t TAKE_OVER_TIMEOUT_MS = 5000;
constexpr int POLL_MS = 50;
// The database's log is read for a full disk at every this many polls of a start (a
// second's worth).
constexpr int FULL_DISK_CHECK_POLLS = 20;
// Tries in a row that find no socket file of a database that runs before it is started
// again.
constexpr int UNREACHABLE_TRIES_BEFORE_RESTART = 3;
// The database's own logs are moved aside past this size: a start tried again and again
// (a full disk, a damaged folder) adds to them each time.
constexpr uintmax_t DATABASE_LOG_BUDGET = 1 << 20;
// Less room than this on the database's disk is said as the cause of a failed start: the
// database needs more than that to start (its temporary tablespace alone takes 12 MiB),
// and on a disk that is full it cannot even write its own log.
constexpr uint64_t LOW_SPACE_BYTES = 64ull << 20;

// The database's programs, in the system's folders whether or not they are on the PATH
// (a normal user's PATH often lacks /usr/sbin); "" when the package is not installed.
std::string system_program(const char* name) {
  for (const char* folder : {"/usr/sbin/", "/usr/bin/", "/usr/local/sbin/", "/usr/local/bin/"}) {
    const std::string path = std::string(folder) + name;
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return "";
}

// How the database's programs are started: their console output kept in the folder; the
// database is stopped by its server in order, and one left by a killed server is taken over
// by the next start, so it is not ended with the thread that started it.
platform::SpawnOptions database_options(const std::string& output) {
  platform::SpawnOptions options;
  options.output = output;
  options.signal_when_parent_ends = 0;
  return options;
}

// The user the server runs as: the database's administrator is known by that name on its
// socket (no password: only the folder's owner reaches the socket).
std::string os_user() {
  if (geteuid() == 0) return "root";
  const passwd* pw = getpwuid(geteuid());
  return pw && pw->pw_name ? pw->pw_name : "";
}

// Options both the set-up and the server take: small memory and files (a game's tables are
// small), and a database that refuses to run as root unless told to.
void add_server_options(std::vector<std::string>& args, const std::string& folder) {
  for (const char* option : {"--innodb-buffer-pool-size=16M", "--innodb-log-file-size=8M",
                             "--innodb-use-native-aio=0", "--skip-name-resolve"})
    args.push_back(option);
  args.push_back("--tmpdir=" + folder);
  if (geteuid() == 0) args.push_back("--user=root");
}

// A log of the database's programs past its budget is moved aside to its ".old" name.
void keep_within_budget(const std::string& path) {
  std::error_code ec;
  if (fs::file_size(path, ec) > DATABASE_LOG_BUDGET && !ec) fs::rename(path, path + ".old", ec);
}

uintmax_t size_of(const std::string& path) {
  std::error_code ec;
  const uintmax_t size = fs::file_size(path, ec);
  return ec ? 0 : size;
}

// Whether the database's log line tells of a full disk: the database then waits for room
// (a minute and more after there is some again) rather than end.
bool tells_of_full_disk(const std::string& line) {
  return line.find("Disk is full") != std::string::npos || line.find("No space left") != std::string::npos;
}

// The first line written to the log from `offset` on that tells of an error or of a full
// disk: the cause, where the lines after it are what followed from it. "" for none.
std::string first_error_since(const std::string& log, uintmax_t offset) {
  const std::string text = platform::read_binary_file(log, DATABASE_LOG_BUDGET * 2).value_or("");
  size_t start = offset <= text.size() ? static_cast<size_t>(offset) : 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    if (line.find("ERROR") != std::string::npos || tells_of_full_disk(line)) return line;
    start = end + 1;
  }
  return "";
}

// The room left to a normal user on the folder's disk.
uint64_t free_bytes(const std::string& folder) {
  struct statvfs st {};
  if (statvfs(folder.c_str(), &st) != 0) return UINT64_MAX;
  return static_cast<uint64_t>(st.f_bavail) * st.f_frsize;
}

// The last error the database wrote to its log, or where to look.
std::string last_error_line(const std::string& error_log) {
  std::string found;
  for (const std::string& line : platform::read_text_lines(error_log).value_or(std::vector<std::string>{}))
    if (line.find("[ERROR]") != std::string::npos) found = line;
  return found.empty() ? "see database/mariadbd.err" : found;
}

bool run_statement(MYSQL* handle, const std::string& sql, std::string& error) {
  if (mysql_real_query(handle, sql.data(), sql.size()) != 0) {
    error = mysql_error(handle);
    return false;
  }
  if (MYSQL_RES* result = mysql_store_result(handle)) mysql_free_result(result);
  return true;
}

// Runs every statement of the text, in order; false at the first that fails.
bool run_statements(MYSQL* handle, const std::string& text, std::string& error) {
  if (mysql_set_server_option(handle, MYSQL_OPTION_MULTI_STATEMENTS_ON) != 0 ||
      mysql_real_query(handle, text.data(), text.size()) != 0) {
    error = mysql_error(handle);
    return false;
  }
  int more = 0;
  do {
    if (MYSQL_RES* result = mysql_store_result(handle)) mysql_free_result(result);
    if (mysql_errno(handle) != 0) break;
  } while ((more = mysql_next_result(handle)) == 0);
  if (more > 0 || mysql_errno(handle) != 0) {
    error = mysql_error(handle);
    return false;
  }
  return true;
}

std::string escaped(MYSQL* handle, const std::string& text) {
  std::string out(text.size() * 2 + 1, '\0');
  out.resize(mysql_real_escape_string(handle, out.data(), text.data(), text.size()));
  return out;
}

}  // namespace

bool private_database_wanted() {
  return server_config.is_true("private_database") && server_config.get("db_password").empty();
}

bool prepare_private_database_settings(std::string& reason) { return keep_secret_setting(PASSWORD_SETTING, reason); }

PrivateDatabase::PrivateDatabase(std::string folder, std::string password)
    : folder_(std::move(folder)), password_(std::move(password)) {
  data_ = folder_ + "/data";
  socket_ = folder_ + "/mariadb.sock";
  pid_file_ = folder_ + "/mariadbd.pid";
  error_log_ = folder_ + "/mariadbd.err";
}

PrivateDatabase::~PrivateDatabase() { stop(); }

st_mysql* PrivateDatabase::open(std::string& error, const std::function<bool()>& stopping) {
  if (!make_ready(error, stopping)) return nullptr;
  DatabaseLogin login;
  login.user = LOGIN;
  login.password = password_;
  login.database = DATABASE_NAME;
  login.socket = socket_;
  unsigned int code = 0;
  MYSQL* handle = open_database_connection(login, error, &code);
  std::error_code ec;
  const bool no_socket = !handle && code == CR_CONNECTION_ERROR && !fs::exists(socket_, ec);
  unreachable_tries_ = no_socket ? unreachable_tries_ + 1 : 0;
  // A login the database refused (changed behind the server's back) is set up again.
  if (!handle && code > 0 && code < CR_MIN_ERROR) set_up_ = false;
  // One that runs but cannot be reached (its socket file was removed) is started anew.
  if (unreachable_tries_ >= UNREACHABLE_TRIES_BEFORE_RESTART) {
    writelog("The private database runs but cannot be reached (%s): starting it again.", error.c_str());
    stop();
    answering_ = set_up_ = false;
    unreachable_tries_ = 0;
  }
  return handle;
}

bool PrivateDatabase::make_ready(std::string& error, const std::function<bool()>& stopping) {
  if (pid_ > 0 && !alive()) {
    if (!failing_) writelog("The private database has ended (%s); starting it again.", last_error_line(error_log_).c_str());
    pid_ = -1;
    answering_ = set_up_ = false;
  }
  if (pid_ > 0 && set_up_) return true;
  std::string reason;
  if (start_and_set_up(reason, stopping)) {
    set_up_ = ran_before_ = true;
    failing_ = false;
    return true;
  }
  end_failed_start();
  error = "the private database did not start: " + reason;
  // A start given up because the server ends is no failure of the database.
  if (!stopping() && !failing_) {
    failing_ = true;
    // The database's thread says only the first failure to connect: one after the
    // database had run is said here. Either is said once, until it starts.
    if (ran_before_) writelog("The private database could not be started again: %s", reason.c_str());
  }
  return false;
}

bool PrivateDatabase::start_and_set_up(std::string& error, const std::function<bool()>& stopping) {
  if (socket_.size() >= sizeof(sockaddr_un::sun_path)) {
    error = "the path of its socket " + socket_ + " is too long";
    return false;
  }
  if (system_program("mariadbd").empty() || system_program("mariadb-install-db").empty()) {
    error = "the package mariadb-server is not installed";
    return false;
  }
  // One that answers but did not let the set-up in is asked again, not started again.
  if (pid_ <= 0 && !((fs::exists(data_) || install(error, stopping)) && start_or_take_over(error, stopping)))
    return false;
  return set_up_login_and_tables(error);
}

void PrivateDatabase::end_failed_start() {
  if (pid_ <= 0 || answering_) return;
  // One taken over is the server's as much as one it started: ended in order, as at the
  // server's stop, never left behind.
  if (!own_child_) return stop();
  if (alive()) {
    kill(pid_, SIGKILL);
    platform::reap_child(pid_, true);
  }
  pid_ = -1;
}

void PrivateDatabase::end_unreachable(const std::string& why) {
  writelog("The private database left running (process %d) cannot be reached (%s): it is ended and started anew.",
           static_cast<int>(pid_), why.c_str());
  stop();
  answering_ = set_up_ = false;
}

void PrivateDatabase::note(const std::string& line) const {
  if (!failing_) writelog("%s", line.c_str());
}

bool PrivateDatabase::install(std::string& error, const std::function<bool()>& stopping) {
  note("Making the private database in " + folder_ + " (once: it takes a few seconds).");
  std::error_code ec;
  fs::create_directories(folder_, ec);
  fs::permissions(folder_, fs::perms::owner_all, ec);
  // Made beside the data folder and renamed when whole: a start cut short leaves no
  // half-made data folder to start from next time.
  const std::string fresh = folder_ + "/data.new";
  end_leftover_set_up(fresh);
  fs::remove_all(fresh, ec);
  const std::string install_log = folder_ + "/install.log";
  keep_within_budget(install_log);
  const uintmax_t log_offset = size_of(install_log);
  std::vector<std::string> args = {"--no-defaults", "--datadir=" + fresh, "--auth-root-authentication-method=socket",
                                   "--auth-root-socket-user=" + os_user(), "--skip-test-db"};
  add_server_options(args, folder_);
  const pid_t pid = platform::spawn_detached(system_program("mariadb-install-db"), args, database_options(install_log));
  if (pid < 0) {
    error = "mariadb-install-db could not be run: " + start_failure(install_log, log_offset);
    return false;
  }
  int code = -1;
  while (!platform::reap_child(pid, false, &code)) {
    if (stopping()) {
      // The whole set-up (its shell and the database it runs) is in the group it leads.
      kill(-pid, SIGKILL);
      platform::reap_child(pid, true);
      error = "the server ended first";
      return false;
    }
    platform::sleep_ms(POLL_MS);
  }
  if (code != 0) {
    error = "mariadb-install-db failed: " + start_failure(install_log, log_offset);
    return false;
  }
  fs::rename(fresh, data_, ec);
  if (ec) error = "its data folder could not be put in place: " + ec.message();
  return !ec;
}

void PrivateDatabase::end_leftover_set_up(const std::string& fresh) {
  // A server killed while making the folder left its set-up running on it: the set-up's
  // shell and the database it runs name the folder.
  const std::vector<pid_t> left = platform::processes_with_argument("--datadir=" + fresh);
  if (left.empty()) return;
  writelog("Ending the set-up of the private database a killed server left running (%zu processes).", left.size());
  for (const pid_t pid : left) {
    if (getpgid(pid) == pid) kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
  }
  const int64_t deadline = platform::now_ms() + READY_TIMEOUT_MS;
  for (const pid_t pid : left)
    while (platform::process_running(pid) && platform::now_ms() < deadline) platform::sleep_ms(POLL_MS);
}

bool PrivateDatabase::start_or_take_over(std::string& error, const std::function<bool()>& stopping) {
  // One left running may be on its way out (its server was killed): when it ends instead of
  // answering, a new one is started. One that runs on without a socket file, or without an
  // answer, cannot be reached by anybody: it is ended, so that a new one can have the folder.
  if (adopt_running()) {
    std::error_code ec;
    if (!fs::exists(socket_, ec)) {
      end_unreachable("its socket file is gone");
    } else if (wait_until_answering(error, stopping, TAKE_OVER_TIMEOUT_MS)) {
      return true;
    } else if (answering_ || stopping()) {
      return false;  // its login refused (asked again later), or the server ends
    } else if (alive()) {
      end_unreachable(error);
    }
  }
  return launch(error, stopping) && wait_until_answering(error, stopping, READY_TIMEOUT_MS);
}

bool PrivateDatabase::adopt_running() {
  const pid_t pid = static_cast<pid_t>(std::atoi(platform::read_binary_file(pid_file_, 64).value_or("").c_str()));
  if (!platform::process_running(pid)) return false;
  // Only the database of this folder: an old pid file may name another program by now.
  if (!platform::process_has_argument(pid, "--datadir=" + data_)) return false;
  writelog("Taking over the private database left running (process %d).", static_cast<int>(pid));
  pid_ = pid;
  own_child_ = false;
  answering_ = false;
  return true;
}

bool PrivateDatabase::launch(std::string& error, const std::function<bool()>&) {
  note("Starting the private database in " + folder_ + ".");
  keep_within_budget(error_log_);
  keep_within_budget(folder_ + "/mariadbd.out");
  log_offset_ = size_of(error_log_);
  std::vector<std::string> args = {"--no-defaults",         "--datadir=" + data_,        "--socket=" + socket_,
                                   "--skip-networking",     "--pid-file=" + pid_file_, "--log-error=" + error_log_};
  add_server_options(args, folder_);
  pid_ = platform::spawn_detached(system_program("mariadbd"), args, database_options(folder_ + "/mariadbd.out"));
  own_child_ = true;
  answering_ = false;
  if (pid_ < 0) error = "mariadbd could not be run: " + start_failure(error_log_, log_offset_);
  return pid_ > 0;
}

bool PrivateDatabase::wait_until_answering(std::string& error, const std::function<bool()>& stopping,
                                           int64_t timeout_ms) {
  const int64_t deadline = platform::now_ms() + timeout_ms;
  for (int polls = 0;; ) {
    std::string reason;
    unsigned int code = 0;
    if (MYSQL* admin = connect_as_admin(reason, &code)) {
      mysql_close(admin);
      answering_ = true;
      return true;
    }
    // A refusal is an answer too: the database is left running and the set-up is tried
    // again at the connection's pauses, not at this loop's (each refusal is a line of the
    // database's log).
    if (code > 0 && code < CR_MIN_ERROR) {
      answering_ = true;
      error = "its administrator login failed: " + reason;
      return false;
    }
    if (!alive()) {
      error = "mariadbd ended at start: " + start_failure(error_log_, log_offset_);
      return false;
    }
    // One that waits for room on its disk is ended and started again when there is room.
    if (own_child_ && ++polls % FULL_DISK_CHECK_POLLS == 0 && tells_of_full_disk(first_error_since(error_log_, log_offset_))) {
      error = "mariadbd waits for room on its disk: " + start_failure(error_log_, log_offset_);
      return false;
    }
    if (stopping()) {
      error = "the server ended first";
      return false;
    }
    if (platform::now_ms() >= deadline) {
      error = "mariadbd did not answer: " + reason;
      return false;
    }
    platform::sleep_ms(POLL_MS);
  }
}

bool PrivateDatabase::alive() {
  if (pid_ <= 0) return false;
  return own_child_ ? !platform::reap_child(pid_, false) : platform::process_running(pid_);
}

MYSQL* PrivateDatabase::connect_as_admin(std::string& error, unsigned int* code) const {
  DatabaseLogin admin;
  admin.user = os_user();
  admin.socket = socket_;
  return open_database_connection(admin, error, code);
}

std::string PrivateDatabase::start_failure(const std::string& log, uintmax_t log_offset) const {
  std::string cause;
  const uint64_t room = free_bytes(folder_);
  if (room < LOW_SPACE_BYTES)
    cause = "no space left on its disk (" + std::to_string(room / 1024) + " kB free in " + folder_ + ")";
  const std::string logged = first_error_since(log, log_offset);
  if (!logged.empty()) cause += (cause.empty() ? "" : "; ") + logged;
  if (cause.empty()) cause = "see " + log;
  return cause;
}

bool PrivateDatabase::set_up_login_and_tables(std::string& error) {
  const std::optional<std::string> schema = platform::read_binary_file(SCHEMA_FILE);
  if (!schema) {
    error = std::string(SCHEMA_FILE) + " is missing";
    return false;
  }
  MYSQL* admin = connect_as_admin(error);
  if (!admin) {
    error = "its administrator login failed: " + error;
    return false;
  }
  const std::string login = std::string("'") + LOGIN + "'@'localhost'";
  DREL_GCC_STRING_COPY_ALARM_OFF  // gcc 12's false alarm on the string copy (platform/gcc_false_alarms.h)
  const std::string password = "'" + escaped(admin, password_) + "'";
  DREL_GCC_STRING_COPY_ALARM_ON
  // The password is set again at each start: a server.cfg the build wrote anew (without
  // it) gets a new one, and the login follows.
  const bool ok = run_statement(admin, std::string("create database if not exists ") + DATABASE_NAME, error) &&
                  run_statement(admin, "create user if not exists " + login + " identified by " + password, error) &&
                  run_statement(admin, "alter user " + login + " identified by " + password, error) &&
                  run_statement(admin, std::string("grant all on ") + DATABASE_NAME + ".* to " + login, error) &&
                  run_statement(admin, std::string("use ") + DATABASE_NAME, error) &&
                  run_statements(admin, *schema, error);
  mysql_close(admin);
  if (!ok) error = "its login or tables could not be set up: " + error;
  return ok;
}

void PrivateDatabase::stop() {
  if (pid_ <= 0) return;
  if (alive()) {
    kill(pid_, SIGTERM);
    // One frozen by a stop signal hears the end too.
    kill(pid_, SIGCONT);
    const int64_t deadline = platform::now_ms() + STOP_LIMIT_MS;
    while (alive() && platform::now_ms() < deadline) platform::sleep_ms(POLL_MS);
    if (alive()) {
      writelog("The private database did not stop within %d s: killed", static_cast<int>(STOP_LIMIT_MS / 1000));
      kill(pid_, SIGKILL);
      if (own_child_) platform::reap_child(pid_, true);
    }
    writelog("The private database has stopped.");
  }
  pid_ = -1;
}
