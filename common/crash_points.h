#pragma once
// Where a test ends the server as a crash or a power cut would, or makes one of its reads or
// writes fail or wait as a failing or slow disk would, to see what the saved files and the
// database hold then, and what the players meet meanwhile.
#include <string>

// Each step that reaches a durable store (a write of a save batch, the commit of a move of
// goods in the database) reports itself by name (a claim of goods also by the name with its
// kind, "claim mail"). With DREL_CRASH_AT="<name>:<n>" in the environment, the process
// kills itself (SIGKILL: nothing of it runs after) right after the n-th step of that name.
// Without it a step costs a comparison.
void durable_step(const char* name);

// With DREL_CRASH_AT="<name>:<n>:<error>" instead, the n-th call to the system of that name
// (the steps of a save batch, platform/batch_commit.h: "journal rename", "folder sync", ...;
// "level read", the read of a level's file) fails once with the error (EIO, EMFILE, ENOSPC,
// EROFS or its number) in place of running: the answer here, asked before each such call
// with the file it is made on, is then the error, and 0 otherwise. The name may end in the
// file's path ("temporary write smaps/lvl001.fea"): then only the calls on that file count.
// With "<name>:<n>+:<error>" the n-th call and every one after it fail, as a disk fails
// until it is mended: with DREL_CRASH_ARMED (below) a test mends it by removing the file.
//
// With DREL_HOLD_AT="<name>" (a path may end it too), each such call waits before it runs
// while the file HOLD_FILE lies in the working folder, as a slow disk holds it: a test makes
// the file to hold the calls and removes it to let them go on. A call that begins to wait
// adds the line "held <name>" to the file, so that the test sees when one is held.
int injected_fault(const char* name, const std::string& path = std::string());
inline constexpr const char* HOLD_FILE = "crash_point.hold";

// With DREL_CRASH_ARMED="<file>" as well, only the steps made while that file exists are
// counted: a test arms the point once the server has done what it is not to count, such as
// the save point every start makes of its own at a moment the test does not choose.
