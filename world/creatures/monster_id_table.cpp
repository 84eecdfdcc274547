/*
 * Stores monster pointers by id in an array of buckets, with further nodes of a chain on the heap.
 * Insertion and growth share link_front, which works on whichever array it is handed. erase, clear
 * and grow free heap nodes but never a monster, which stays with the caller.
 */
#include "world/creatures/monster_id_table.h"

// From 50 it tries 51, which 3 divides, then returns 53. The bound shrinks to about candidate / d
// as d rises, so the search ends near the square root.
int next_odd_prime(int n) {
  int candidate = n % 2 == 0 ? n + 1 : n;
  for (;;) {
    bool divided = false;
    int bound = candidate / 2;
    for (int d = 3; d <= bound; ++d) {
      if (candidate % d == 0) {
        divided = true;
        break;
      }
      bound = candidate / d + 1;
    }
    if (!divided) return candidate;
    candidate += 2;
  }
}

MonsterIdTable::MonsterIdTable() : nbuckets(next_odd_prime(50)) { buckets_.resize(static_cast<size_t>(nbuckets)); }

MonsterIdTable::~MonsterIdTable() { free_chains(); }

Monster* MonsterIdTable::find(int id) const {
  const Node& head = buckets_[bucket_of(id)];
  if (!head.monster) return nullptr;
  for (const Node* n = &head; n; n = n->next)
    if (n->id == id) return n->monster;
  return nullptr;
}

void MonsterIdTable::link_front(std::vector<Node>& buckets, int id, Monster* m) const {
  Node& head = buckets[static_cast<unsigned>(id) % buckets.size()];
  // The old head moves to the heap together with its next pointer, so the chain stays whole behind
  // the new entry.
  if (head.monster) head.next = new Node(head);
  head.id = id;
  head.monster = m;
}

void MonsterIdTable::push_front(int id, Monster* m) {
  link_front(buckets_, id, m);
  ++node_count;
  if (node_count > nbuckets) grow();
}

Monster* MonsterIdTable::erase(int id) {
  Node& head = buckets_[bucket_of(id)];
  if (!head.monster) return nullptr;
  Monster* found = nullptr;
  if (head.id == id) {
    found = head.monster;
    if (Node* second = head.next) {
      // The head is part of the array and cannot be unlinked, so the second node is copied into it
      // and its heap node freed.
      head = *second;
      delete second;
    } else {
      head = Node();
    }
  } else {
    Node** link = &head.next;
    while (*link && (*link)->id != id) link = &(*link)->next;
    if (!*link) return nullptr;
    Node* n = *link;
    found = n->monster;
    *link = n->next;
    delete n;
  }
  --node_count;
  return found;
}

void MonsterIdTable::clear() {
  free_chains();
  buckets_.assign(buckets_.size(), Node());
  node_count = 0;
}

void MonsterIdTable::free_chains() {
  for (Node& head : buckets_) {
    for (Node* n = head.next; n;) {
      Node* next = n->next;
      delete n;
      n = next;
    }
    head.next = nullptr;
  }
}

void MonsterIdTable::grow() {
  nbuckets = next_odd_prime(nbuckets + GROWTH_STEP);
  std::vector<Node> grown(static_cast<size_t>(nbuckets));
  for_each([&](int id, Monster* m) { link_front(grown, id, m); });
  // The entries are already copied into grown, so the old heap nodes must go before the swap,
  // while buckets_ still leads to them.
  free_chains();
  buckets_.swap(grown);
}
