// The client's objects that live for the whole run.
#include "client/dispatch_state.h"
#include "client/interface_state.h"
#include "client/input_state.h"
#include "client/local_player.h"
#include "client/object_lists.h"
#include "client/play_state.h"
#include "client/server_rules.h"
#include "common/net/socket.h"

// Constructors here run from top to bottom and destructors in reverse; against globals of other
// source files the order is unspecified, so their constructors must not rely on these.
Socket net(0);
Player me;
CMap cmap;
ItemList inventory;
ItemList selection_list;
ItemList objlist;
ItemList target_list;
ItemList trade_basket;
ServerRules server_rules;
DispatchState dispatch;
PlayState play_state;
InputState input_state;
int gc_interface_mode = 0;
