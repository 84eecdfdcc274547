#pragma once
// Live monsters by creature id: chained hashing on the id modulo an odd prime number of
// buckets. The first node of each chain lives in the bucket array itself, so that a lookup
// and a walk over all monsters usually touch one slot per monster. A new id goes to the
// front of its chain, and the table grows as soon as the monsters outnumber the buckets,
// which keeps the chains at about one node.
#include <cstddef>
#include <vector>

class Monster;

class MonsterIdTable {
 public:
  MonsterIdTable();
  // Frees the table's own nodes; the monsters belong to the registry.
  ~MonsterIdTable();
  MonsterIdTable(const MonsterIdTable&) = delete;
  MonsterIdTable& operator=(const MonsterIdTable&) = delete;

  Monster* find(int id) const;
  void push_front(int id, Monster* m);
  // Unlinks the id; its monster, or null when the id is not in the table.
  Monster* erase(int id);
  // Unlinks every id.
  void clear();

  // Calls f(id, monster) for every entry, in bucket order and chain order.
  template <class F>
  void for_each(F f) const {
    for (const Node& head : buckets_) {
      if (!head.monster) continue;
      for (const Node* n = &head; n; n = n->next) f(n->id, n->monster);
    }
  }

  int nbuckets = 0;
  int node_count = 0;

 private:
  struct Node {
    int id = 0;
    Monster* monster = nullptr;  // null in an empty bucket
    Node* next = nullptr;
  };
  static constexpr int GROWTH_STEP = 20;

  size_t bucket_of(int id) const { return static_cast<unsigned>(id) % static_cast<unsigned>(nbuckets); }
  void link_front(std::vector<Node>& buckets, int id, Monster* m) const;
  void free_chains();
  void grow();

  std::vector<Node> buckets_;
};

// The first odd number from n up that no number from 3 up divides.
int next_odd_prime(int n);
