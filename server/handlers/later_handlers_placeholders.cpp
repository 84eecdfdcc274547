// PLACEHOLDERS until drops and the trade basket, and the merchant, trainer, healer and bank
// transactions are built: their lines are heard (the dispatcher's conditions and activity
// step apply) and do nothing.
#include "server/handlers/packet_handlers.h"

int handle_drop(Packet&) { return 0; }
int handle_transaction(Packet&) { return 0; }
