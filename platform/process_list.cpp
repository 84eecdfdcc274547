/*
 * Finds processes by walking /proc and testing their command lines. Both searches hand a test to
 * running_processes, which drops ended processes through process_running and splits the command
 * lines of the others through process_arguments. A process may end at any point of the walk, so a
 * file that cannot be read counts as empty text, and the ids returned are only a snapshot.
 */
#include "platform/process_list.h"

#include <cctype>
#include <filesystem>
#include <functional>

#include "platform/process_spawn.h"
#include "platform/textfile.h"

namespace platform {

namespace {

// A command line is read whole up to this size; a longer one is cut (its last arguments
// are not looked at).
constexpr size_t COMMAND_LINE_LIMIT = 1 << 20;

std::string proc_file(pid_t pid, const char* name) { return "/proc/" + std::to_string(pid) + "/" + name; }

bool all_digits(const std::string& text) {
  if (text.empty()) return false;
  for (const char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// The running processes one of whose arguments passes the test.
std::vector<pid_t> running_processes(const std::function<bool(const std::string&)>& matches) {
  std::vector<pid_t> found;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    // Only the folders named by a number are processes; at most nine digits keep stol and the cast
    // to pid_t in range.
    if (!all_digits(name) || name.size() > 9) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(name));
    if (!process_running(pid)) continue;
    for (const std::string& arg : process_arguments(pid)) {
      if (!matches(arg)) continue;
      found.push_back(pid);
      // One match is enough; going on could list the same id twice.
      break;
    }
  }
  return found;
}

}  // namespace

std::vector<std::string> process_arguments(pid_t pid) {
  std::vector<std::string> args;
  if (pid <= 0) return args;
  const std::string line = read_binary_file(proc_file(pid, "cmdline"), COMMAND_LINE_LIMIT).value_or("");
  size_t start = 0;
  while (start < line.size()) {
    // Each argument ends in a zero byte, and empty ones are kept: "a", zero, zero, "b", zero gives
    // "a", "" and "b". Text without a final zero still yields its last argument.
    size_t end = line.find('\0', start);
    if (end == std::string::npos) end = line.size();
    args.push_back(line.substr(start, end - start));
    start = end + 1;
  }
  return args;
}

bool process_has_argument(pid_t pid, const std::string& argument) {
  for (const std::string& arg : process_arguments(pid))
    if (arg == argument) return true;
  return false;
}

std::vector<pid_t> processes_with_argument(const std::string& argument) {
  return running_processes([&](const std::string& arg) { return arg == argument; });
}

std::vector<pid_t> processes_naming(const std::string& part) {
  return running_processes([&](const std::string& arg) { return arg.find(part) != std::string::npos; });
}

bool process_running(pid_t pid) {
  if (!process_exists(pid)) return false;
  // The state follows the name, which is in parentheses and may hold anything.
  const std::string stat = read_binary_file(proc_file(pid, "stat"), 4096).value_or("");
  // Searching from the end finds the bracket that closes the name: in "7 (a) b) S 1" the state is
  // the S two places after the last ')'.
  const size_t bracket = stat.rfind(')');
  // Without a readable state, perhaps because the process has just ended, existence alone decides.
  if (bracket == std::string::npos || bracket + 2 >= stat.size()) return process_exists(pid);
  const char state = stat[bracket + 2];
  return state != 'Z' && state != 'X';
}

}  // namespace platform
