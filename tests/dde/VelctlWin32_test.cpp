// velctl run as a script would run it, against the test server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DdeTestWin32.h"

namespace {

// The status expected when velctl rejects its command line. The tables further down write it as
// 64, also for commands or text from standard input that velctl will not send.
constexpr DWORD ExitUsage = 64;

// These runs start no server, so exit 64 rather than 2 shows that the arguments are refused before
// a missing server is noticed.
TEST(VelctlWin32, HelpAndUsageErrors) {
  const TVelctlRun help = RunVelctl("--help");
  EXPECT_EQ(help.Exit, 0u);
  // Searching backwards from position 0 can match only at the very start, so a result of 0 means
  // the output begins with this text.
  EXPECT_EQ(help.Output.rfind("usage: velctl", 0), 0u) << help.Output;
  EXPECT_NE(help.Output.find("Exit status"), std::string::npos);

  // Besides missing, surplus and unknown words, the list covers empty names, time-outs that are
  // zero, not a number or too large, and a topic and an item of 256 characters, one more than a
  // DDEML string may have.
  for (const std::string& arguments : std::vector<std::string>{
           "", "bogus", "request", "request a b", "poke Value", "poke a b c", "exec", "watch",
           "--topic", "--topic= request Value", "--timeout 0 request Value",
           "--timeout x request Value", "--timeout=99999999 request Value",
           "--timeout 4000001 request Value", "--frob request Value", "request \"\"",
           "--topic " + std::string(256, 't') + " request Value",
           "watch " + std::string(256, 'i')}) {
    SCOPED_TRACE(arguments);
    const TVelctlRun run = RunVelctl(arguments);
    EXPECT_EQ(run.Exit, ExitUsage);
    EXPECT_EQ(run.Output, "");
    EXPECT_EQ(run.Errors.rfind("velctl: ", 0), 0u) << run.Errors;
    EXPECT_NE(run.Errors.find("usage: velctl"), std::string::npos);
  }
}

// Needs a desktop on which nothing serves "vel32"; a running server would answer and change the
// exit codes.
TEST(VelctlWin32, WithoutVelExitsWithTwo) {
  for (const char* arguments : {"request Value", "poke Value x", "exec [FileSave]", "watch Value",
                                "--topic System request Topics"}) {
    SCOPED_TRACE(arguments);
    const TVelctlRun run = RunVelctl(arguments);
    EXPECT_EQ(run.Exit, 2u);
    EXPECT_EQ(run.Output, "");
    EXPECT_NE(run.Errors.find("is Vel running?"), std::string::npos) << run.Errors;
  }
}

// Drives the shared server only through velctl, one new process per step. Reading the server's log
// empties it, so each look shows just what happened since the one before.
class VelctlServedWin32 : public TServedSuite {
protected:
  void SetUp() override {
    TServedSuite::SetUp();
    // A failed ASSERT in the base SetUp leaves only that function, hence the check. The read
    // discards entries left by an earlier case.
    if (!HasFatalFailure()) Log();
  }

  // What the server's commands and pokes did since the last look.
  static std::string Log() {
    const TVelctlRun run = RunVelctl("request Log");
    // EXPECT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(run.Exit, 0u) << run.Errors;
    return run.Output;
  }

  struct TCase {
    std::string Arguments;
    // Given to velctl's standard input, which is then closed; when empty, velctl meets the end of
    // input at once.
    std::string Input;
    DWORD Exit;
    std::string Output;
    std::string Log;  // without its line end
  };
  // Runs the cases in order against one server, so a value poked by one is still there for the
  // next: "request Value" after a refused poke must still give "hello".
  static void Check(const std::vector<TCase>& cases) {
    for (const TCase& c : cases) {
      SCOPED_TRACE(c.Arguments);
      const TVelctlRun run = RunVelctl(c.Arguments, c.Input);
      EXPECT_EQ(run.Exit, c.Exit) << run.Errors;
      EXPECT_EQ(run.Output, c.Output);
      // velctl ends what it prints with a line end, so an empty log reads as "\r\n".
      EXPECT_EQ(Log(), c.Log + "\r\n");
    }
  }
};

TEST_F(VelctlServedWin32, Requests) {
  // Exit 1 means the server was reached but gave no value, 2 that no conversation came about. An
  // unknown item goes on to the fallback and is logged; PokeOnly is known, so its refusal leaves
  // no entry.
  Check({
      {"--topic System request Topics", "", 0, "Editor\tSystem\r\n", ""},
      {"--topic=system request version", "", 0, "1.2.0\r\n", ""},
      {"--topic System request Formats", "", 0, "TEXT\r\n", ""},
      {"request Waiting", "", 0, "no\r\n", ""},
      {"request Nothing", "", 1, "", "fallback-request<Editor><Nothing>"},
      {"request PokeOnly", "", 1, "", ""},
      {"--topic Nowhere request Value", "", 2, "", "fallback-connect<Nowhere><>"},
  });
  const TVelctlRun refused = RunVelctl("request Nothing");
  EXPECT_NE(refused.Errors.find("no value for Nothing"), std::string::npos) << refused.Errors;
}

TEST_F(VelctlServedWin32, Pokes) {
  // The explicit length 9 keeps the zero byte and what follows it in the input; built from the
  // plain literal, the string would end after "cut".
  Check({
      {"poke Value hello", "", 0, "", "poke<hello>"},
      {"request Value", "", 0, "hello\r\n", ""},
      {"poke Value refuse", "", 1, "", "poke<refuse>"},
      {"request Value", "", 0, "hello\r\n", ""},
      // Text in the ANSI code page passes unchanged, both ways.
      {"poke Value \"caf\xe9 \x80\"", "", 0, "", "poke<caf\xe9 \x80>"},
      {"request Value", "", 0, "caf\xe9 \x80\r\n", ""},
      // From standard input, less one line end.
      {"poke Value -", "from stdin\r\n", 0, "", "poke<from stdin>"},
      {"poke Value -", "two\nlines\n\n", 0, "", "poke<two\nlines\n>"},
      {"poke Value -", "", 0, "", "poke<>"},
      {"poke -- Value --", "", 0, "", "poke<-->"},
      // After the item, a word is the text even when it starts with a hyphen.
      {"poke Value -5", "", 0, "", "poke<-5>"},
      {"--timeout 5 poke Value --topic", "", 0, "", "poke<--topic>"},
      {"poke -- -Value x", "", 1, "", "fallback-poke<Editor><-Value>"},
      // A text ends at a NUL: input that holds one is refused, not cut.
      {"poke Value -", std::string("cut\0short", 9), 64, "", ""},
      {"poke Nothing x", "", 1, "", "fallback-poke<Editor><Nothing>"},
  });
}

TEST_F(VelctlServedWin32, Exec) {
  // Commands run from left to right until one fails, and those before it stay done:
  // [FileSave][Bogus][FileNew] logs FileSave alone. The failure text goes to standard output with
  // exit 1. System gives no such text, so there the output stays empty.
  Check({
      {"exec [FileSave]", "", 0, "OK\r\n", "FileSave"},
      {"exec \"[ noteselect ( 2 ) ] [CaretRight(2,1)]\"", "", 0, "OK\r\n",
       "NoteSelect<2> CaretRight<2><1>"},
      {"exec \"[Fail(why)][FileNew]\"", "", 1, "Error: why\r\n", "Fail<why>"},
      {"exec [FileSave][Bogus][FileNew]", "", 1, "Invalid Command\r\n", "FileSave"},
      {"exec [FileSave()]", "", 1, "Too many arguments\r\n", ""},
      {"exec junk", "", 1, "Missing '['\r\n", ""},
      {"exec -", "[NoteAdd(\"a, \"\"b\"\" and c\")]\r\n[Insert(\"C:\\\\x.vel\")]\r\n", 0, "OK\r\n",
       "NoteAdd<a, \"b\" and c> Insert<C:\\x.vel>"},
      // A topic without commands refuses them.
      {"--topic System exec [FileSave]", "", 1, "", "fallback-request<System><velctl>"},
      // No commands at all is a mistake of the command line.
      {"exec \"\"", "", 64, "", ""},
      {"exec -", " \r\n", 64, "", ""},
      {"exec -", std::string("[CaretRight]\0[Bogus]", 20), 64, "", ""},
  });
  // Check compares no error text, so the messages need runs of their own.
  const TVelctlRun refused = RunVelctl("--topic System exec [FileSave]");
  EXPECT_NE(refused.Errors.find("refused the commands"), std::string::npos) << refused.Errors;
  const TVelctlRun nul = RunVelctl("exec -", std::string("[FileSave]\0", 11));
  EXPECT_NE(nul.Errors.find("NUL character"), std::string::npos) << nul.Errors;
}

TEST_F(VelctlServedWin32, GivesUpAfterTheTimeout) {
  // The command's wait must outlast both velctl's time-out and the start of the next velctl, which
  // has to find it still waiting.
  const TVelctlRun run = RunVelctl("--timeout 1 exec [Wait(6000)][FileSave]");
  EXPECT_EQ(run.Exit, 2u);
  EXPECT_NE(run.Errors.find("did not answer in time"), std::string::npos) << run.Errors;
  // velctl kept its time: the command still waits in its dialog.
  EXPECT_EQ(RunVelctl("request Waiting").Output, "yes\r\n");
  // The server finishes that command, and runs nothing velctl gave up on.
  EXPECT_TRUE(PumpUntil([] { return RunVelctl("request Waiting").Output == "no\r\n"; }, 15000));
  EXPECT_EQ(Log(), "Wait<6000>\r\n");
}

TEST_F(VelctlServedWin32, WatchPrintsEachNewValue) {
  TChildProcess watch("\"" + VelctlPath() + "\" watch Value");
  // The link is up once a poke shows; poke until one does.
  ASSERT_TRUE(PumpUntil(
      [&] {
        RunVelctl("poke Value first");
        return !watch.Output().empty() || watch.ExitCode() != STILL_ACTIVE;
      },
      10000))
      << watch.Errors();
  // The loop above also stops when the watcher ends, so this tells a live link from an early exit.
  EXPECT_EQ(watch.ExitCode(), static_cast<DWORD>(STILL_ACTIVE));
  // The first value may have been printed more than once; only output past this length is
  // compared.
  const std::size_t seen = watch.Output().size();
  EXPECT_EQ(RunVelctl("poke Value refuse").Exit, 1u);
  EXPECT_EQ(RunVelctl("poke Value -", "line 1\r\nline 2\r\n").Exit, 0u);
  EXPECT_TRUE(PumpUntil([&] { return watch.Output().size() > seen; }, 5000));
  // Leaves time for a surplus line to arrive, which the exact comparison would then catch.
  PumpMessages(300);
  // velctl takes one line end off its input and the watcher adds one when printing, so the two
  // lines come out as they went in.
  EXPECT_EQ(watch.Output().substr(seen), "line 1\r\nline 2\r\n");
  watch.Kill();
}

// Has a server of its own because it makes it quit, which would take a shared one from the other
// cases.
TEST(VelctlEndWin32, WatchEndsWithVel) {
  TTestServer server;
  ASSERT_TRUE(server.Serving());
  TChildProcess watch("\"" + VelctlPath() + "\" --topic System watch Topics");
  // Give velctl its link before the server goes.
  ASSERT_TRUE(PumpUntil([] { return RunVelctl("--topic System request Topics").Exit == 0; }, 5000));
  PumpMessages(500);
  EXPECT_EQ(RunVelctl("exec [Quit]").Exit, 0u);
  // Wait also joins the threads that read the pipes, so the error text is complete when it is
  // checked.
  ASSERT_TRUE(watch.Wait(10000));
  EXPECT_EQ(watch.ExitCode(), 2u);
  EXPECT_NE(watch.Errors().find("Vel ended the conversation"), std::string::npos) << watch.Errors();
}

}  // namespace
