#include "social/staff_jobs.h"

#include <array>
#include <deque>
#include <utility>

#include "common/id_pool.h"
#include "services/players_online.h"
#include "world/creatures/player.h"

namespace {

struct Queued {
  std::string player;  // whose job it is: a slot taken by another meanwhile drops it
  std::unique_ptr<StaffJob> job;
};

std::array<std::deque<Queued>, MAX_PLAYERS> queues;

bool valid_slot(int slot) { return slot >= 0 && slot < MAX_PLAYERS; }

// The job's player is still the one in the slot.
bool still_there(int slot, const Queued& q) {
  const Player* p = in_game_player(slot);
  return p && p->name == q.player;
}

}  // namespace

void start_staff_job(int slot, std::unique_ptr<StaffJob> job) {
  const Player* p = in_game_player(slot);
  if (!valid_slot(slot) || !p || !job) return;
  auto& queue = queues[static_cast<size_t>(slot)];
  const bool first = queue.empty();
  queue.push_back({p->name, std::move(job)});
  // A step may run a script and see the player leave: the queue is looked at again.
  if (first && queue.front().job->step() && !queue.empty()) queue.pop_front();
}

bool staff_job_running(int slot) { return valid_slot(slot) && !queues[static_cast<size_t>(slot)].empty(); }

std::vector<int> run_staff_jobs() {
  std::vector<int> ended;
  for (int slot = 0; slot < MAX_PLAYERS; ++slot) {
    auto& queue = queues[static_cast<size_t>(slot)];
    if (queue.empty()) continue;
    if (!still_there(slot, queue.front())) {
      queue.clear();
      ended.push_back(slot);
      continue;
    }
    if (!queue.front().job->step() || queue.empty()) continue;
    queue.pop_front();
    if (queue.empty()) ended.push_back(slot);
  }
  return ended;
}

void drop_staff_jobs() {
  for (auto& queue : queues) queue.clear();
}
