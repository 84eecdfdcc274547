// The players' merchants file written before its texts were escaped: its lines read as
// they were written, a '%' in an item's name included, and the file is written back in
// the escaped form under the mark that says so, which the next start reads as such.
#include <gtest/gtest.h>

#include <signal.h>

#include <string>

#include "social/merchant_files.h"
#include "tests/common/temp_dir.h"
#include "tests/server/server_harness.h"

namespace {

int count_of(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// One merchant placed in the town, one kept because its level does not exist: both hold
// an item whose name holds "%41", written as it stands.
const char* const OLD_FILE =
    "PMERCH 21d 27 17 4 Keeper name=Old_shop inv=1..100%41x1@5:\n"
    "PMERCH 21d 3 3 400 Keeper name=Far_shop inv=1..100%41x2@6:\n";

TEST(OldMerchantLines, ReadAsWrittenAndWrittenBackEscapedUnderTheMark) {
  ServerHarness server;
  const std::string file = server.path("etc/plyrmerchs.txt");
  spit(file, OLD_FILE);
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run == 0 ? "the old file" : "the file written back");
    ASSERT_TRUE(server.start_listening()) << server.log();
    ASSERT_TRUE(server.stop(SIGTERM).has_value()) << server.log();
    const std::string text = slurp(file);
    EXPECT_EQ(0u, text.rfind(std::string(OWNED_MERCHANTS_ESCAPED) + "\n", 0)) << text;
    EXPECT_EQ(1, count_of(text, "1..100%2541x1@5:")) << text;
    EXPECT_EQ(1, count_of(text, "1..100%2541x2@6:")) << text;
    EXPECT_EQ(0, count_of(text, "1..100A")) << text;
    server.remove_file("sv_log.txt");
  }
}

}  // namespace
