#pragma once
// Where a test ends the server as a crash or a power cut would, or makes one of its writes
// fail as a failing disk would, to see what the saved files and the database hold then.
// Each step that reaches a durable store (a write of a save batch, the commit of a move of
// goods in the database) reports itself by name (a claim of goods also by the name with its
// kind, "claim mail"). With DREL_CRASH_AT="<name>:<n>" in the environment, the process
// kills itself (SIGKILL: nothing of it runs after) right after the n-th step of that name.
// Without it a step costs a comparison.
void durable_step(const char* name);

// With DREL_CRASH_AT="<name>:<n>:<error>" instead, the n-th call to the system of that name
// (the steps of a save batch, platform/batch_commit.h: "journal rename", "folder sync", ...)
// fails once with the error (EIO, EMFILE, ENOSPC, EROFS or its number) in place of running:
// the answer here, asked before each such call, is then the error, and 0 otherwise.
int injected_fault(const char* name);

// With DREL_CRASH_ARMED="<file>" as well, only the steps made while that file exists are
// counted: a test arms the point once the server has done what it is not to count, such as
// the save point every start makes of its own at a moment the test does not choose.
