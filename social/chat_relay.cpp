#include "social/chat_relay.h"

#include "common/config.h"
#include "services/database/connection_handle.h"
#include "services/database/queries.h"

void relay_global_chat(const std::string& account, const std::string& line) {
  if (!db || line.size() < 2) return;
  const std::string own = server_config.get("server_id");
  const std::string values = "', '" + db_escape(account) + "', '" + db_escape(own + ":" + line.substr(2)) + "')";
  for (const char* tag : CHAT_SERVER_TAGS) {
    if (own == tag) continue;
    db_execute("insert into chat values (0, '" + std::string(tag) + values);
  }
}
