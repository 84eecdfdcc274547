#pragma once
// Where a test ends the server as a crash or a power cut would, to see what the saved files
// and the database hold then. Each step that reaches a durable store (a write of a save
// batch, the commit of a move of goods in the database) reports itself by name (a claim of
// goods also by the name with its kind, "claim mail"). With
// DREL_CRASH_AT="<name>:<n>" in the environment, the process kills itself (SIGKILL:
// nothing of it runs after) right after the n-th step of that name. Without it a step
// costs a comparison.
void durable_step(const char* name);
