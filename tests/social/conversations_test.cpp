// The conversation files as the server reads and rewrites them: which files and lines load
// and how their fields read, the keywords a character shows, and a taught keyword written
// back into the character's file (or the file of new lines) and read again the same.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/log.h"
#include "common/utils.h"
#include "platform/directory.h"
#include "social/conversations.h"
#include "tests/common/saved_globals.h"
#include "tests/common/temp_dir.h"
#include "tests/saved_global.h"

namespace {

namespace fs = std::filesystem;

// Runs the global convos against small conversation files written under sdat/conversations and
// checks the table it builds, the log and the files it writes back. A test usually writes files,
// calls load(), then compares table() with the expected rows, or teaches a keyword with
// add_or_update() and reads the file's text again. The tests share the one convos.lines table,
// which SetUp empties, so each starts without rows and with the log pointed into its own dir_.
class ConversationFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    log_file_name = dir_.file("log.txt");
    server_dir_suffix.clear();
    convos.lines.clear();
  }
  // The folder is made here and not in SetUp, so a test that never calls this one runs without a
  // conversations folder.
  void write(const std::string& name, const std::string& text) {
    fs::create_directories("sdat/conversations");
    spit("sdat/conversations/" + name, text);
  }
  static std::string file(const std::string& name) { return "sdat/conversations/" + name; }
  // Searches the whole log of the test, so a message from an earlier step also satisfies it.
  bool logged(const std::string& part) const { return slurp(dir_.file("log.txt")).find(part) != std::string::npos; }
  // Each line as "npc|item|keywords|reply|file".
  static std::vector<std::string> table() {
    std::vector<std::string> out;
    for (const ConversationLine& l : convos.lines)
      out.push_back(l.npc + "|" + l.item.str() + "|" + l.keywords + "|" + l.reply + "|" + l.file);
    return out;
  }

  // Members are built in this order before SetUp runs, so lines_ gets convos.lines before SetUp
  // clears it. They are destroyed in reverse, saved_ last.
  SavedGlobals saved_;
  TempDir dir_{true};
  SavedGlobal<std::vector<ConversationLine>> lines_{convos.lines};
};

TEST_F(ConversationFiles, EveryFileWhoseNameHoldsTxtLoadsInNameOrderWithItsComments) {
  // Of these seven lines three give rows: the comment, duty and gate. The blank line, the one of
  // three fields and the one without tabs are dropped. The gate line loses its leading blanks and
  // tab before it is split, and its fifth field is ignored.
  write("b_guard.txt",
        "# the guard\r\n"
        "\n"
        "Town_Guard\t0\tDuty\tWe keep the peace.\r\n"
        "town guard\t0\tjail\n"              // three fields
        "town guard 0 jail Blanks are no tabs.\n"
        "   \tTown guard\t0\tgate\tThe gate shuts at dusk.\textra field\n");
  write("a_backup.txt.old", "miller\t0\tflour\tFresh flour.\n");
  write("notes.md", "miller\t0\tmill\tNot a conversation file.\n");
  // What a rewrite that never finished left behind beside its file.
  write("b_guard.txt.tmpAb12Cd", "town guard\t0\tduty\tHalf a file\n");
  // a_backup.txt.old was written second but comes first, as names set the order. The .tmp file
  // holds .txt too, yet gives no row.
  convos.load();
  EXPECT_EQ((std::vector<std::string>{
                "miller|0|flour|Fresh flour.|sdat/conversations/a_backup.txt.old",
                "# the guard|0|||sdat/conversations/b_guard.txt",
                "town guard|0|duty|We keep the peace.|sdat/conversations/b_guard.txt",
                "town guard|0|gate|The gate shuts at dusk.|sdat/conversations/b_guard.txt",
            }),
            table());
  EXPECT_TRUE(logged("Loading conversations ..."));
  // The table has four rows, but one is the comment, so the log says 3.
  EXPECT_TRUE(logged("3 conversation lines loaded.")) << "comments are not counted";
}

TEST_F(ConversationFiles, FieldsReadWithoutTheirQuotesAndInLowerCase) {
  // One pair of outer quotes goes, a doubled quote becomes one, and a lone quote reads as empty.
  // Names and keywords turn to lower case, while the reply keeps its capitals.
  const struct {
    const char* line;
    const char* read;  // npc|item|keywords|reply
  } cases[] = {
      {"Oswin_the_Miller\t0\tFlour,Mill\tGood day.", "oswin the miller|0|flour,mill|Good day."},
      {"miller\tc0\t\"Bread, Loaf\"\t\"Bread!\"", "miller|c0|bread, loaf|Bread!"},
      {"miller\t0\tsay\tHe said \"\"hello\"\" twice.", "miller|0|say|He said \"hello\" twice."},
      {"miller\t0\tquote\t\"", "miller|0|quote|"},
      {"miller\t0\t\"\tA lone quote.", "miller|0||A lone quote."},
      {"miller\t0\tspaced\t   Trimmed.   ", "miller|0|spaced|Trimmed."},
  };
  for (const auto& c : cases) {
    convos.lines.clear();
    write("one.txt", std::string(c.line) + "\n");
    convos.load();
    // Must stop the test on failure, since lines[0] is read next.
    ASSERT_EQ(1u, convos.lines.size()) << c.line;
    const ConversationLine& l = convos.lines[0];
    EXPECT_EQ(c.read, l.npc + "|" + l.item.str() + "|" + l.keywords + "|" + l.reply) << c.line;
  }
}

TEST_F(ConversationFiles, AMissingFolderLeavesTheTableEmpty) {
  // A row from before the load, to show that load() drops old rows even when it finds no folder.
  convos.lines.push_back({"old", Item(), "x", "y", "z"});
  convos.load();
  EXPECT_TRUE(convos.lines.empty());
  EXPECT_TRUE(logged("sdat/conversations directory not found. No convos loaded."));
  EXPECT_TRUE(logged("0 conversation lines loaded."));
}

TEST_F(ConversationFiles, KeywordsShowOnceWithAnswersAsYesOrNo) {
  convos.lines = {
      {"guard", Item(), "duty,  jail ,gate", "a", "f"},
      {"guard", Item(), "escort", "b", "f"},
      {"guard", Item(), "esco-yes", "c", "f"},
      {"guard", Item(), "esco-no", "d", "f"},
      {"guard", Item(), "-no", "e", "f"},
      {"guard", Item(), "-yes", "e", "f"},
      {"guard", Item(), "jail,,duty", "g", "f"},
      {"miller", Item(), "flour", "h", "f"},
      {"# guard", Item(), "", "", "f"},
  };
  // The list already holds escort, so the guard's own escort is not added again.
  std::vector<std::string> out{"escort"};
  convos.get_keywords("guard", out);
  // esco-yes and esco-no show only as yes and no, but -no and -yes, with nothing before the
  // hyphen, stay whole. The last guard line adds nothing: jail and duty are there already and the
  // empty piece between its commas is skipped.
  EXPECT_EQ((std::vector<std::string>{"escort", "duty", "jail", "gate", "yes", "no", "-no", "-yes"}), out);
  // Keywords are appended and the list is not cleared, so an unknown name leaves the same eight.
  convos.get_keywords("nobody", out);
  EXPECT_EQ(8u, out.size());
}

TEST_F(ConversationFiles, ATaughtKeywordReplacesTheReplyOfTheLineThatHasIt) {
  write("guard.txt",
        "# guards\n"
        "town guard\tc0\tduty, Jail\tOld reply.\n"
        "miller\t0\tflour\tFresh flour.\n");
  convos.load();
  // Name and keyword match whatever their case. The Item() passed here does not replace the line's
  // c0.
  convos.add_or_update("Town Guard", Item(), "JAIL", "New reply.");
  EXPECT_EQ((std::vector<std::string>{"# guards|0|||sdat/conversations/guard.txt",
                                      "town guard|c0|duty, jail|New reply.|sdat/conversations/guard.txt",
                                      "miller|0|flour|Fresh flour.|sdat/conversations/guard.txt"}),
            table())
      << "the line keeps its item and its other keywords";
  EXPECT_TRUE(logged("found existing keyword [JAIL]: updating reply"));
  // With the table empty there is no line to update, so the same call has to add one.
  convos.lines.clear();
  convos.add_or_update("town guard", Item(), "jail", "x");
  EXPECT_EQ(1u, convos.lines.size());
}

TEST_F(ConversationFiles, AnAddedLineFollowsTheCharactersFirstRunAndTheFileIsRewrittenWhole) {
  write("folk.txt",
        "# Riverford\n"
        "town guard\t0\tduty\tOn duty.\n"
        "town guard\t0\tjail\tBy the wall.\n"
        "miller\t0\tflour\tFresh flour.\n"
        "town guard\t0\tgate\tShut at dusk.\n");
  convos.load();
  // The guard's first run is duty and jail, so the new line goes after jail and before the miller,
  // not after the later gate line.
  convos.add_or_update("Town Guard", Item(), "hello,hi", "\"Greetings traveller\"");
  EXPECT_EQ(
      "# Riverford\n"
      "town guard\t0\tduty\tOn duty.\n"
      "town guard\t0\tjail\tBy the wall.\n"
      "town guard\t0\thello,hi\t\"Greetings traveller\"\n"
      "miller\t0\tflour\tFresh flour.\n"
      "town guard\t0\tgate\tShut at dusk.\n",
      slurp(file("folk.txt")));
  EXPECT_TRUE(logged("added keyword [hello,hi]; npc name [town guard]"));
  EXPECT_TRUE(logged("saved conversation file [sdat/conversations/folk.txt]"));
  EXPECT_EQ((std::vector<std::string>{"folk.txt"}), platform::list_directory("sdat/conversations"))
      << "no temporary is left beside the file";
  // Taken from memory before the reload, so row 3 still has the quotes as typed. Rows 0 to 2 are
  // the comment, duty and jail.
  const std::vector<std::string> before = table();
  convos.load();
  std::vector<std::string> reread = table();
  EXPECT_EQ("town guard|0|hello,hi|Greetings traveller|sdat/conversations/folk.txt", reread[3])
      << "a taught reply between quotes loses them at the next load";
  // Puts the one expected difference back, so that the comparison covers all the other rows and
  // their order.
  reread[3] = before[3];
  EXPECT_EQ(before, reread);
}

TEST_F(ConversationFiles, ANewCharactersFirstKeywordGoesToTheFileOfNewLines) {
  write("folk.txt", "miller\t0\tflour\tFresh flour.\n");
  convos.load();
  EXPECT_EQ(file("folk.txt"), convos.get_file_for_npc("miller"));
  EXPECT_EQ(file("_newlines.txt"), convos.get_file_for_npc("bram"));
  convos.add_or_update("Bram", Item(), "boat", "The ferry leaves at noon.");
  // The item is written in hex without a prefix, so 0xc0 becomes c0 in the file, and Item()
  // becomes 0.
  convos.add_or_update("Wendel", Item(0xc0), "bread", "Thank you!");
  EXPECT_EQ("bram\t0\tboat\tThe ferry leaves at noon.\nwendel\tc0\tbread\tThank you!\n", slurp(file("_newlines.txt")));
  EXPECT_EQ("miller\t0\tflour\tFresh flour.\n", slurp(file("folk.txt")));
}

TEST_F(ConversationFiles, TeachingWithoutAFolderMakesItAndAnUnwritableFileKeepsTheChangeInMemory) {
  convos.add_or_update("Bram", Item(), "boat", "At noon.");
  EXPECT_EQ("bram\t0\tboat\tAt noon.\n", slurp(file("_newlines.txt")));
  // Points the row at a folder that does not exist, so the next save fails after the reply has
  // changed in memory.
  convos.lines[0].file = "no/such/folder/x.txt";
  convos.add_or_update("Bram", Item(), "boat", "At one.");
  EXPECT_EQ("At one.", convos.lines[0].reply);
  EXPECT_TRUE(logged("could not save conversation file [no/such/folder/x.txt]"));
  // A row without a file name cannot be saved, which is logged with a message of its own.
  convos.lines[0].file.clear();
  convos.add_or_update("Bram", Item(), "boat", "At two.");
  EXPECT_TRUE(logged("no file name set! no convo saved!"));
}

}  // namespace
