#include "common/log.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <thread>

#include "common/config.h"
#include "common/program.h"
#include "common/trace_flags.h"
#include "saved_globals.h"
#include "temp_dir.h"

namespace {

const std::string kStamp = R"(\d\d-\d\d-\d{4} \d\d:\d\d:\d\d)";

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  split(text, "\n", out);
  if (!out.empty() && out.back().empty()) out.pop_back();
  return out;
}

void expect_line(const std::string& line, const std::string& rest_pattern) {
  EXPECT_TRUE(std::regex_match(line, std::regex(kStamp + rest_pattern))) << "line: [" << line << "]";
}

class Logs : public ::testing::Test {
 protected:
  SavedGlobals saved;
  TempDir dir{true};
  void SetUp() override {
    program_kind = PROGRAM_SERVER;
    log_file_name.clear();
    trace_on = false;
    trace_path.clear();
    trace_depth = 0;
  }
  void trace_into(const std::string& name) {
    trace_on = true;
    trace_path = dir.file(name);
  }
};

TEST_F(Logs, WritelogLineFormatTrimAndConsoleEcho) {
  testing::internal::CaptureStdout();
  writelog("  \t\r\nhello  %s %d  \n", "big world", 5);
  writelog("   ");
  writelog2("100% sure %s");
  std::string console = testing::internal::GetCapturedStdout();
  auto lines = lines_of(slurp("sv_log.txt"));
  ASSERT_EQ(3u, lines.size());
  expect_line(lines[0], ": hello  big world 5");
  expect_line(lines[1], ": ");
  expect_line(lines[2], R"(: 100% sure %s)");
  EXPECT_EQ(slurp("sv_log.txt"), console);
}

TEST_F(Logs, ClientLogAndChatNamesFollowProgramKind) {
  writechat("server says %s", "hi");
  program_kind = PROGRAM_CLIENT;
  writechat("client says hi");
  writelog("client log");
  expect_line(lines_of(slurp("chat.txt")).at(0), ": server says hi");
  expect_line(lines_of(slurp("msglog.txt")).at(0), ": client says hi");
  expect_line(lines_of(slurp("cl_log.txt")).at(0), ": client log");
  log_file_name = dir.file("custom.txt");
  writelog("custom");
  expect_line(lines_of(slurp(dir.file("custom.txt"))).at(0), ": custom");
}

// 1709816709 s after 1970-01-01 00:00 UTC: 19789 days (54 years with 13 leap days, then
// 31 + 29 + 6 days of 2024) and 13 h 5 min 9 s, that is 7 March 2024, 13:05:09.
constexpr int64_t kSeventhOfMarch2024 = 1709816709;

TEST_F(Logs, StampIsDayMonthYearThenTheTime) {
  FixedCalendarTime at(kSeventhOfMarch2024);
  EXPECT_EQ("07-03-2024 13:05:09", log_time_stamp());
  testing::internal::CaptureStdout();
  writelog("stamped");
  testing::internal::GetCapturedStdout();
  writechat("chat stamped");
  EXPECT_EQ("07-03-2024 13:05:09: stamped\n", slurp("sv_log.txt"));
  EXPECT_EQ("07-03-2024 13:05:09: chat stamped\n", slurp("chat.txt"));
}

TEST_F(Logs, LongTextsAreCut) {
  std::string big(200000, 'x');
  testing::internal::CaptureStdout();
  writelog("%s", big.c_str());
  writechat("%s", big.c_str());
  testing::internal::GetCapturedStdout();
  auto log = lines_of(slurp("sv_log.txt"));
  auto chat = lines_of(slurp("chat.txt"));
  ASSERT_EQ(1u, log.size());
  ASSERT_EQ(1u, chat.size());
  EXPECT_EQ("xxxxx [cut]", log[0].substr(log[0].size() - 11));
  EXPECT_EQ(19 + 2 + LOG_TEXT_LIMIT + std::string(LOG_CUT_MARK).size(), log[0].size());
  EXPECT_EQ(19 + 2 + 999u, chat[0].size());
}

// A line of exactly the limit is whole; one byte more is cut and marked; blanks around
// the text count for nothing.
TEST_F(Logs, TheCutMarkShowsOnlyWhereTextWasLost) {
  const std::string at_limit(LOG_TEXT_LIMIT, 'a');
  testing::internal::CaptureStdout();
  writelog("%s", at_limit.c_str());
  writelog("   %s   ", at_limit.c_str());
  writelog("%sb", at_limit.c_str());
  testing::internal::GetCapturedStdout();
  auto log = lines_of(slurp("sv_log.txt"));
  ASSERT_EQ(3u, log.size());
  EXPECT_EQ(at_limit, log[0].substr(21));
  EXPECT_EQ(at_limit, log[1].substr(21));
  EXPECT_EQ(at_limit + LOG_CUT_MARK, log[2].substr(21));
}

// A line the log file does not take still reaches the console, and the console's error
// stream hears once of each kind of failure (a full disk, a missing folder) until the file
// takes a line again (this one never does).
TEST_F(Logs, ALineTheFileDoesNotTakeReachesTheConsoleAndEachFailureIsToldOnce) {
  const std::string missing = dir.file("missing/folder/log.txt");
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  log_file_name = "/dev/full";
  writelog("first");
  writelog("second");
  log_file_name = missing;
  writelog("third");
  writelog("fourth");
  log_file_name = "/dev/full";
  writelog("fifth");
  log_file_name = dir.file("log.txt");
  writelog("taken");
  log_file_name = "/dev/full";
  writelog("sixth");
  const std::string console = testing::internal::GetCapturedStdout();
  const std::string errors = testing::internal::GetCapturedStderr();
  const std::vector<std::string> echoed = lines_of(console);
  ASSERT_EQ(7u, echoed.size()) << console;
  expect_line(echoed[0], ": first");
  expect_line(echoed[6], ": sixth");
  const std::vector<std::string> told = lines_of(errors);
  ASSERT_EQ(2u, told.size()) << errors;
  expect_line(told[0], ": cannot write /dev/full \\(No space left on device\\): its lines reach the console only");
  expect_line(told[1], ": cannot write " + missing + " \\(No such file or directory\\): .*");
  EXPECT_EQ(1u, lines_of(slurp(dir.file("log.txt"))).size());
}

// A file system of 64 KiB of the test's own in `folder`, the working folder while it lives.
// Mounting needs the machine's leave (root, as the test machines run); without it nothing
// is mounted and the test that needs it is skipped.
class SmallDisk {
 public:
  explicit SmallDisk(const std::string& folder) : folder_(folder) {
    std::filesystem::create_directories(folder);
    if (::geteuid() != 0 || ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") != 0) return;
    mounted_ = true;
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(folder);
  }
  ~SmallDisk() {
    if (!mounted_) return;
    std::filesystem::current_path(old_);
    ::umount2(folder_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return mounted_; }
  // Takes every page left: a file there can grow only to the end of its last page.
  void fill() {
    const int fd = ::open("filler", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    const std::string block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    while (::write(fd, "x", 1) > 0) {
    }
    ::close(fd);
  }
  void empty() { std::remove("filler"); }

 private:
  std::string folder_;
  std::filesystem::path old_;
  bool mounted_ = false;
};

// The chat log on a disk that fills up: the line that meets the end of the room is taken
// back rather than left cut for the next line to follow once there is room again, so the
// file holds whole lines only, in order; the console is told once that the chat's lines
// are lost meanwhile (they are not echoed there).
TEST_F(Logs, AFullDiskLeavesTheChatLogWholeLines) {
  SmallDisk disk(dir.file("disk"));
  if (!disk.mounted()) GTEST_SKIP() << "no file system of the test's own on this machine";
  writechat("before");
  disk.fill();
  const std::string words(90, 'w');
  testing::internal::CaptureStderr();
  for (int i = 0; i < 60; ++i) writechat("%02d %s", i, words.c_str());
  disk.empty();
  writechat("after");
  const std::string errors = testing::internal::GetCapturedStderr();
  const std::string text = slurp("chat.txt");
  const std::vector<std::string> chat = lines_of(text);
  ASSERT_GE(chat.size(), 3u) << text;
  EXPECT_LT(chat.size(), 62u) << "the disk took every line: nothing was tried at its end";
  expect_line(chat.front(), ": before");
  for (size_t i = 1; i + 1 < chat.size(); ++i) {
    char number[8];
    std::snprintf(number, sizeof number, "%02d", static_cast<int>(i - 1));
    expect_line(chat[i], std::string(": ") + number + " " + words);
  }
  expect_line(chat.back(), ": after");
  const std::vector<std::string> told = lines_of(errors);
  ASSERT_EQ(1u, told.size()) << errors;
  expect_line(told[0], ": cannot write chat.txt \\(No space left on device\\): its lines are lost until it can be "
                       "written again");
}

TEST_F(Logs, TraceLinesEnterExitLogAndIndent) {
  trace_into("trace.txt");
  {
    TraceScope outer("serverMain::main");
    {
      TraceScope quiet("Socket::sckRecv", false);
      quiet.log("got %d bytes", 12);
      TraceScope inner("Tiles::load");
      inner.log("free %s", "text");
    }
    testing::internal::CaptureStdout();
    writelog("logged");
    testing::internal::GetCapturedStdout();
  }
  auto lines = lines_of(slurp(dir.file("trace.txt")));
  ASSERT_EQ(10u, lines.size()) << slurp(dir.file("trace.txt"));
  expect_line(lines[0], R"( \* serverMain::main function enter)");
  expect_line(lines[1], R"(  \* Socket::sckRecv : got 12 bytes)");
  expect_line(lines[2], R"(   \* Tiles::load function enter)");
  expect_line(lines[3], R"(   \* Tiles::load : free text)");
  expect_line(lines[4], R"(   \* Tiles::load function exit)");
  expect_line(lines[5], R"(  \* writelog function enter)");
  expect_line(lines[6], "  \\* writelog : " + kStamp + ": logged");
  EXPECT_EQ("", lines[7]);  // the trace copy of a log line ends in an empty line
  expect_line(lines[8], R"(  \* writelog function exit)");
  expect_line(lines[9], R"( \* serverMain::main function exit)");
}

TEST_F(Logs, OutermostScopeEmptiesTheTraceFileAndIsAlwaysEnabled) {
  trace_into("trace.txt");
  spit(dir.file("trace.txt"), "old run\n");
  { TraceScope hot("SMap::is_passable", false); }
  auto lines = lines_of(slurp(dir.file("trace.txt")));
  ASSERT_EQ(2u, lines.size());
  expect_line(lines[0], R"( \* SMap::is_passable function enter)");
  expect_line(lines[1], R"( \* SMap::is_passable function exit)");
  EXPECT_EQ(0, trace_depth);
}

TEST_F(Logs, LongNamesAreWholeOnEnterAndCutElsewhere) {
  trace_into("trace.txt");
  std::string name(60, 'n');
  name[48] = 'A';
  name[49] = 'B';
  {
    TraceScope s(name.c_str());
    s.log("x");
  }
  auto lines = lines_of(slurp(dir.file("trace.txt")));
  ASSERT_EQ(3u, lines.size());
  std::string cut = name.substr(0, 49);
  expect_line(lines[0], " \\* " + name + " function enter");
  expect_line(lines[1], " \\* " + cut + " : x");
  expect_line(lines[2], " \\* " + cut + " function exit");
}

TEST_F(Logs, NothingTracedWhileOffOrWithoutPath) {
  trace_path = dir.file("trace.txt");
  { TraceScope s("a"); s.log("x"); }
  trace_on = true;
  trace_path.clear();
  { TraceScope s("b"); s.log("y"); }
  EXPECT_FALSE(std::filesystem::exists(dir.file("trace.txt")));
  EXPECT_EQ(0, trace_depth);
}

TEST_F(Logs, TraceSwitchedOnInsideAnOpenScopeWritesItsExit) {
  trace_path = dir.file("trace.txt");
  {
    TraceScope main_scope("cmain");
    trace_on = true;  // a staff command while the program runs
  }
  auto lines = lines_of(slurp(dir.file("trace.txt")));
  ASSERT_EQ(1u, lines.size());
  expect_line(lines[0], R"( \* cmain function exit)");
}

// The server's database thread logs while the loop traces: its outermost scope adds to the
// trace file, where the loop's own outermost scope begins it anew.
TEST_F(Logs, AnotherThreadsLogLineAddsToTheLoopsTrace) {
  trace_into("trace.txt");
  {
    TraceScope pass("main loop pass");
    pass.log("before");
    std::thread database([] { writelog("from the database's thread"); });
    database.join();
    pass.log("after");
  }
  const std::string trace = slurp(dir.file("trace.txt"));
  for (const char* part : {"* main loop pass function enter", "before", "from the database's thread",
                           "* writelog function exit", "after", "* main loop pass function exit"})
    EXPECT_NE(std::string::npos, trace.find(part)) << part << "\n" << trace;
  { TraceScope next("next pass"); }
  EXPECT_EQ(2u, lines_of(slurp(dir.file("trace.txt"))).size()) << "the loop's next pass begins the file anew";
}

TEST(TraceFlags, NeedTraceTrueAndTheExpectedPassword) {
  SavedGlobals saved;
  struct Case {
    std::vector<std::pair<std::string, std::string>> keys;
    bool on;
  };
  const Case cases[] = {
      {{{"trace", "1"}, {"trace_password", "kvox"}}, true},
      {{{"trace", "0"}, {"trace_password", "kvox"}}, false},
      {{{"trace", "1"}, {"trace_password", "KVOX"}}, false},
      {{{"trace", "1"}}, false},
      {{{"trace", "1"}, {"trace_password", "kvox"}, {"trace_expected_password", "s3cret"}}, false},
      {{{"trace", "1"}, {"trace_password", "s3cret"}, {"trace_expected_password", "s3cret"}}, true},
      {{{"trace", "1"}, {"trace_password", ""}, {"trace_expected_password", ""}}, false},
  };
  for (const auto& c : cases) {
    Config cfg;
    for (const auto& [k, v] : c.keys) cfg.set(k, v);
    trace_on = !c.on;
    EXPECT_EQ(c.on, load_trace_flags(cfg));
    EXPECT_EQ(c.on, trace_on);
  }
}

}  // namespace
