/*
 * Drives THelpDesk with made-up events and a help system that only records, so no help window
 * opens. Menu commands enter through MenuCommand, keys and messages through Filter, and direct
 * topic requests through ContextHelp; the requests they cause arrive at TRecordingHelp::Show as
 * text for comparison. Two states last between calls: HelpOpen decides whether Closing sends a
 * quit, and ContextMode decides whether the next command runs or asks for its help. The last test
 * checks separately how a request becomes an address inside the help file.
 */
#include "help/HelpDesk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resources/resource.h"

namespace {

// Takes each request as `Answer` says and writes it down: "context 24337".
class TRecordingHelp : public THelpSystem {
public:
  bool Show(const THelpRequest& request) override {
    // The request is recorded before the answer is given, so a refused request still shows up in
    // the list.
    Requests.push_back(std::string(HelpCommandName(request.Command)) + " " +
                       std::to_string(request.Context));
    return Answer;
  }
  std::vector<std::string> Requests;
  bool Answer = true;
};

using TCursor = THelpKeyAction::TCursor;

THelpKeyEvent Command(unsigned id, bool f1Held = false) {
  return THelpKeyEvent{THelpEvent::Command, id, false, f1Held};
}
THelpKeyEvent F1(bool shift) {
  // F1Held is true because the key is down at the moment of its own event; only Shift tells the
  // two uses of F1 apart.
  return THelpKeyEvent{THelpEvent::F1Down, 0, shift, true};
}
THelpKeyEvent Plain(THelpEvent event, bool f1Held = false) {
  return THelpKeyEvent{event, 0, false, f1Held};
}

}  // namespace

TEST(HelpDesk, HelpMenuCommandsAskForTheirKindsAndRememberWhetherHelpOpened) {
  struct Case {
    unsigned Id;
    const char* Request;
  };
  const Case cases[] = {
      {CM_HELP_CONTENTS, "finder 0"},
      {CM_HELP_USING, "help-on-help 0"},
      {CM_HELP_REFERENCE, "context 2001"},
  };
  for (const Case& c : cases) {
    TRecordingHelp help;
    THelpDesk desk(help);
    EXPECT_TRUE(desk.MenuCommand(c.Id));
    EXPECT_EQ(help.Requests, std::vector<std::string>{c.Request}) << c.Id;
    EXPECT_TRUE(desk.HelpOpen()) << c.Id;
    // The same desk already counts help as open here, so the refusal has to reset the flag, not
    // merely leave it unset. MenuCommand still returns true: its result says that the command was
    // a help command, not that help appeared.
    help.Answer = false;
    EXPECT_TRUE(desk.MenuCommand(c.Id));
    EXPECT_FALSE(desk.HelpOpen()) << c.Id << ": a failed request clears it";
  }

  TRecordingHelp help;
  THelpDesk desk(help);
  // About and the file commands are turned down with false and cause no request, which leaves them
  // to the caller.
  EXPECT_FALSE(desk.MenuCommand(CM_HELP_ABOUT));
  EXPECT_FALSE(desk.MenuCommand(CM_FILE_OPEN));
  EXPECT_TRUE(help.Requests.empty());
}

TEST(HelpDesk, ClosingQuitsOnlyHelpThatTheHelpMenuOpened) {
  {
    TRecordingHelp help;
    THelpDesk desk(help);
    desk.MenuCommand(CM_HELP_CONTENTS);
    desk.Closing();
    // The first Closing also clears the open state, so a second one sends no further quit.
    desk.Closing();
    EXPECT_EQ(help.Requests, (std::vector<std::string>{"finder 0", "quit 0"})) << "once";
  }
  {
    TRecordingHelp help;
    THelpDesk desk(help);
    desk.Filter(F1(false));
    desk.ContextHelp(1003);
    // Shift+F1 sends nothing by itself. It turns the mode on, and the print command after it
    // becomes "context 24337", so four calls leave three requests.
    desk.Filter(F1(true));
    desk.Filter(Command(CM_FILE_PRINT));
    desk.Closing();
    EXPECT_EQ(help.Requests, (std::vector<std::string>{"index 0", "context 1003", "context 24337"}))
        << "help from the keys and buttons stays open";
    EXPECT_FALSE(desk.HelpOpen());
  }
  {
    TRecordingHelp help;
    THelpDesk desk(help);
    // A refused menu request never sets the open state, so Closing has nothing to quit.
    help.Answer = false;
    desk.MenuCommand(CM_HELP_USING);
    desk.Closing();
    EXPECT_EQ(help.Requests, std::vector<std::string>{"help-on-help 0"}) << "it never opened";
  }
}

TEST(HelpDesk, HelpKeys) {
  // Each step: the event, what the loop is told, and the request it caused.
  struct Step {
    THelpKeyEvent Event;
    // True when the event is used up and must not reach the program; a command that is swallowed
    // does not run.
    bool Swallow;
    TCursor Cursor;
    bool ChooseMenuItem;
    const char* Request;  // "" for none
    bool ModeAfter;
  };
  struct Case {
    const char* Name;
    std::vector<Step> Steps;
  };
  // The steps of a case run in order on one desk, since each depends on the mode left by the one
  // before. In the open menu case, idling with F1 held is not swallowed but sets ChooseMenuItem
  // and turns the mode on; the chosen item then arrives as CM_FILE_OPEN, is swallowed as "context
  // 24332", and the mode ends.
  const Case cases[] = {
      {"Shift+F1, then a command asks for the command's help instead of running it",
       {{F1(true), true, TCursor::Help, false, "", true},
        {Plain(THelpEvent::PointerMoved), true, TCursor::Help, false, "", true},
        {Command(CM_FILE_PRINT), true, TCursor::Arrow, false, "context 24337", false},
        {Command(CM_FILE_PRINT), false, TCursor::Keep, false, "", false}}},
      {"Escape leaves the mode without a request",
       {{F1(true), true, TCursor::Help, false, "", true},
        {Plain(THelpEvent::EscapeDown), true, TCursor::Arrow, false, "", false},
        {Command(CM_FILE_PRINT), false, TCursor::Keep, false, "", false},
        {Plain(THelpEvent::PointerMoved), false, TCursor::Keep, false, "", false}}},
      {"Escape outside the mode is the program's",
       {{Plain(THelpEvent::EscapeDown), false, TCursor::Keep, false, "", false}}},
      {"F1 alone opens the help",
       {{F1(false), true, TCursor::Keep, false, "index 0", false},
        {Command(CM_NOTE_ADD), false, TCursor::Keep, false, "", false}}},
      {"F1 in an open menu chooses the item as a help request",
       {{Plain(THelpEvent::MenuIdle, true), false, TCursor::Keep, true, "", true},
        {Command(CM_FILE_OPEN, true), true, TCursor::Arrow, false, "context 24332", false}}},
      {"F1 on a menu item, as the system reports it, asks for the item's help",
       {{THelpKeyEvent{THelpEvent::MenuItemHelp, CM_FILE_OPEN}, true, TCursor::Arrow, false,
         "context 24332", false},
        {Command(CM_FILE_OPEN), false, TCursor::Keep, false, "", false}}},
      {"the system's report ends the mode too",
       {{F1(true), true, TCursor::Help, false, "", true},
        {THelpKeyEvent{THelpEvent::MenuItemHelp, CM_FIND}, true, TCursor::Arrow, false,
         "context 24351", false}}},
      {"a menu idling without F1 is left alone",
       {{Plain(THelpEvent::MenuIdle), false, TCursor::Keep, false, "", false},
        {Command(CM_FILE_OPEN), false, TCursor::Keep, false, "", false}}},
      {"a command while F1 is held asks for its help",
       {{Command(CM_FIND, true), true, TCursor::Arrow, false, "context 24351", false}}},
      {"other messages pass in the mode too",
       {{F1(true), true, TCursor::Help, false, "", true},
        {Plain(THelpEvent::Other), false, TCursor::Keep, false, "", true}}},
  };
  for (const Case& c : cases) {
    TRecordingHelp help;
    THelpDesk desk(help);
    int step = 0;
    for (const Step& s : c.Steps) {
      SCOPED_TRACE(std::string(c.Name) + ", step " + std::to_string(++step));
      // Emptied before each step, so the comparison below sees only what this event caused and a
      // late or repeated request is caught at its own step.
      help.Requests.clear();
      const THelpKeyAction action = desk.Filter(s.Event);
      EXPECT_EQ(action.Swallow, s.Swallow);
      EXPECT_EQ(action.Cursor, s.Cursor);
      EXPECT_EQ(action.ChooseMenuItem, s.ChooseMenuItem);
      EXPECT_EQ(help.Requests,
                *s.Request ? std::vector<std::string>{s.Request} : std::vector<std::string>{});
      EXPECT_EQ(desk.ContextMode(), s.ModeAfter);
    }
    // Help accepted every request here, yet the flag stays false, because only the Help menu sets
    // it.
    EXPECT_FALSE(desk.HelpOpen()) << c.Name << ": keys are not remembered";
  }
}

TEST(HelpDesk, RequestsOpenTheirTopicsInTheHelpFile) {
  // Used only as text to build the address; the comparison needs no such file on disk.
  const std::string file = "C:\\Vel\\vel32.chm";
  struct Case {
    THelpRequest Request;
    std::string Url;
  };
  // A context number without a topic, such as 99999, falls back to the contents page, as Index and
  // Finder do. Quit opens no topic, so its address is empty.
  const Case cases[] = {
      {{THelpCommand::Context, CM_FILE_OPEN}, file + "::/file_open.htm"},
      {{THelpCommand::Context, 1005}, file + "::/editor_setup.htm"},
      {{THelpCommand::Context, 99999}, file + "::/contents.htm"},
      {{THelpCommand::Index, 0}, file + "::/contents.htm"},
      {{THelpCommand::Finder, 0}, file + "::/contents.htm"},
      {{THelpCommand::HelpOnHelp, 0}, file + "::/using_help.htm"},
      {{THelpCommand::Quit, 0}, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HelpRequestUrl(c.Request, file), c.Url)
        << HelpCommandName(c.Request.Command) << " " << c.Request.Context;
  }
}
