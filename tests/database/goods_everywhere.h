#pragma once
// Every item a server with a database holds for its players: the saved files of its run
// folder (tests/server/saved_goods.h), the rows waiting in the database (deliveries, mail
// attachments) and the ledger's goods on their way to it (an outbox move whose row is
// written counts there only). A test compares two counts to see that no move of goods
// between the files and the database was made twice or lost.
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/temp_dir.h"
#include "tests/database/database_fixture.h"
#include "tests/server/saved_goods.h"
#include "tests/server/server_harness.h"

// The ledger's outbox lines: "out <receipt> <character> <account> <item> <quantity>".
inline std::vector<std::vector<std::string>> outbox_lines(const std::string& ledger) {
  std::vector<std::vector<std::string>> out;
  std::istringstream in(ledger);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> fields;
    std::istringstream f(line);
    for (std::string field; std::getline(f, field, '\t');) fields.push_back(field);
    if (fields.size() == 6 && fields[0] == "out") out.push_back(fields);
  }
  return out;
}

inline Goods goods_everywhere(const ServerHarness& server) {
  Goods g = saved_goods(server.dir());
  for (const auto& row : test_mariadb().rows("select delItem, delQty from delivery where delReceived=0"))
    g[goods_key(row[0])] += std::stoll(row[1]);
  for (const auto& row : test_mariadb().rows("select attItem, attQty from attachment where attReceived=0"))
    g[goods_key(row[0])] += std::stoll(row[1]);
  for (const auto& out : outbox_lines(slurp(server.path("etc/receipts.txt"))))
    if (test_mariadb().value("select count(*) from moveReceipt where receipt='" + out[1] + "'") == "0")
      g[goods_key(out[4])] += std::stoll(out[5]);
  return g;
}
