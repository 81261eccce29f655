// orbelin-replay refuses a bad command line or script with status 2, before
// the program starts.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/replay.h"

namespace {

TEST(ReplayRunner, ScriptErrorNamesFileAndLineAndStartsNothing) {
  const std::string folder = FreshFolder("replay_script_error");
  const ReplayRun run = RunReplay(folder, "key Enter\n\nfly 3\nkey Enter\n");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.output.find("orbelin-replay: script.txt:3: unknown command 'fly'"),
            std::string::npos)
      << run.output;
  // The program never ran: it would have written its generated tile sheet.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    ++files;
    EXPECT_EQ(entry.path().filename(), "script.txt");
  }
  EXPECT_EQ(files, 1);
}

TEST(ReplayRunner, UsageErrors) {
  const std::string folder = FreshFolder("replay_usage");
  // A second word after SCRIPT is where to start, as for the editor.
  const std::vector<std::vector<std::string>> cases = {{"--bogus"}, {"--maps-folder="}};
  for (const auto& args : cases) {
    const ReplayRun run = RunReplay(folder, "end\n", args);
    EXPECT_EQ(run.status, 2) << args[0];
    EXPECT_NE(run.output.find("usage: orbelin-replay [--no-xms] SCRIPT"), std::string::npos)
        << run.output;
  }
}

}  // namespace
