#pragma once
// Staff work too long for one pass of the main loop (a terraform the size of a level, the
// damage sweep of every weapon, a spawn of many creatures), and a player's pick-up of every pile around him, runs as a
// job in steps: the first at once, then one step a pass, each a bounded share of the work
// counted in units of it (tiles, rolled hits, items), so that the other players are served
// between the steps. While a player's job runs the main loop reads no further line of his
// and the rest of a line of several commands waits for it (commands.h): he gets the
// replies the work done at once would have given him, in the same order, only spread over
// several passes. A job whose player has left the game is dropped at its next step.
#include <memory>
#include <string>
#include <vector>

class StaffJob {
 public:
  virtual ~StaffJob() = default;
  // Does one bounded share of the work; true once the job is finished and its last
  // replies are sent.
  virtual bool step() = 0;
};

// Runs the job's first step at once; a job that needs more is kept for the slot's next
// passes. A slot runs one job at a time: a second one waits behind the first (the main loop
// reads none of his lines meanwhile, so only a command that starts two jobs brings one).
void start_staff_job(int slot, std::unique_ptr<StaffJob> job);
// A job of the slot's player is under way.
bool staff_job_running(int slot);
// One step of every job under way (the main loop, once a pass); the slots whose jobs
// ended in it, or were dropped, so that their waiting commands run or go.
std::vector<int> run_staff_jobs();
// Every job is dropped (the server stops, a test ends).
void drop_staff_jobs();
