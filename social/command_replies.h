#pragma once
// The plain-message reply of the slash commands: "M " and the text, without a colour of
// its own. Message lines with a format go through the transport's send directly.
#include <string>

#include "services/messages.h"

inline void tell(int id, const std::string& text) { send_message(id, text, false, false); }
