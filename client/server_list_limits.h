#pragma once
// The most entries the client keeps in each list the server's lines fill. Each bound is a
// few thousand entries beyond the largest list a server makes, so that no real world
// reaches it, while a server that sends without end costs the client no more than this:
// what comes past a bound is dropped, and said once in the log.
#include <cstdint>

// The side panel's list filled by merchant entries ("u"), recipes ("c") and base
// ingredients ("Ci"): a server lists at most 2,000 entries of one merchant, container or
// pile, and the client's own lists of the item definitions hold at most 4,096.
constexpr int32_t MAX_SERVER_LIST_ENTRIES = 6000;
// The objects in view ('F', 'G'): the 19 x 19 cells of the view with a being or a feature,
// a pile, a lock, a barrier, a trap, a lamp, a plant and a keg each make 2,888.
constexpr int32_t MAX_VIEW_OBJECTS = 6000;
// The inventory with the bank ("I" lines and the inventory sync): a player carries 60
// entries and banks 100, with a few tokens beside them.
constexpr int32_t MAX_INVENTORY_NODES = 20000;
