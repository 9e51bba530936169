/*
 * Checks a help system that wraps another one: a request goes on to the inner system, the inner
 * answer comes back, and a line about the request is appended to a log.
 */
#include "help/HelpTrace.h"

#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"

namespace {

class TAnsweringHelp : public THelpSystem {
public:
  bool Show(const THelpRequest&) override { return Answer; }
  bool Answer = true;
};

}  // namespace

TEST(HelpTrace, AppendsOneLinePerRequestAndPassesTheAnswerOn) {
  TestDir dir("HelpTrace");
  const std::string path = dir.File("help.log");
  // Text already in the file shows that the trace appends and does not start the log afresh.
  WriteBytes(path, "earlier\r\n");
  TAnsweringHelp help;
  THelpTrace trace(help, path, "vel32.chm");

  EXPECT_TRUE(trace.Show({THelpCommand::Context, 24332}));
  help.Answer = false;
  EXPECT_FALSE(trace.Show({THelpCommand::Finder, 0}));
  help.Answer = true;
  EXPECT_TRUE(trace.Show({THelpCommand::Quit, 0}));

  EXPECT_EQ(ReadBytes(path),
            "earlier\r\n"
            "context 24332 vel32.chm::/file_open.htm ok\r\n"
            "finder 0 vel32.chm::/contents.htm failed\r\n"
            "quit 0 ok\r\n");
}

TEST(HelpTrace, AFileThatCannotBeWrittenChangesNothing) {
  TestDir dir("HelpTraceUnwritable");
  TAnsweringHelp help;
  // The missing folder keeps the log from being opened; the answer must still be the inner
  // system's.
  THelpTrace trace(help, dir.File("no-such-folder/help.log"), "vel32.chm");
  EXPECT_TRUE(trace.Show({THelpCommand::Index, 0}));
  help.Answer = false;
  EXPECT_FALSE(trace.Show({THelpCommand::Index, 0}));
}
