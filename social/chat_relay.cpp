#include "social/chat_relay.h"

#include "common/config.h"
#include "services/database/queries.h"
#include "services/database/query_thread.h"

void relay_global_chat(const std::string& account, const std::string& line) {
  if (line.size() < 2 || database_state() != DatabaseState::connected) return;
  const std::string own = server_config.get("server_id");
  submit_database_job(
      "chat relay",
      [own, account, text = own + ":" + line.substr(2)] {
        const std::string values = "', '" + db_escape(account) + "', '" + db_escape(text) + "')";
        for (const char* tag : CHAT_SERVER_TAGS) {
          if (own == tag) continue;
          db_execute("insert into chat values (0, '" + std::string(tag) + values);
        }
      },
      nullptr);
}
