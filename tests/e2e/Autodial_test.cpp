// Dialling the selected number through the modem line: the bytes that reach
// the modem for each kind of call, Cancel, a port that cannot be opened, the
// command's enabling, and Autodial Setup's settings. tools/test joins COM1 to
// the port named in VEL_MODEM_PEER; COM2 cannot be opened.
#include <cstdlib>
#include <memory>

#include "../support/ModemPeer.h"
#include "VelTest.h"
#include "resources/resource.h"

namespace e2e {
namespace {

// The one note: its text holds the numbers the cases select.
const char NoteText[] = "Anna +1 (23) 456-78 evenings, office 555-1234";
// Offsets count from 0 and the end is one past the last character: the 14 characters of the first
// number take 5 to 19, and the 8 of the second take 37 to 45, the end of the text. Any edit to
// NoteText before a number moves them.
constexpr int IntlStart = 5;  // "+1 (23) 456-78"
constexpr int IntlEnd = 19;
constexpr int LocalStart = 37;  // "555-1234"
constexpr int LocalEnd = 45;

// Adds the far end of the modem line to the note fixture, so a test can compare what the program
// shows with the bytes it sends.
class Autodial : public NoteTest {
protected:
  void SetUp() override {
    NoteTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be checked
    // before going on.
    if (HasFatalFailure()) return;
    const char* peer = std::getenv("VEL_MODEM_PEER");
    if (!peer || !*peer) GTEST_SKIP() << "no modem line: tools/test sets VEL_MODEM_PEER";
    Peer = std::make_unique<TPeer>(peer);
    ASSERT_TRUE(Peer->IsOpen()) << "cannot open the modem line's far end " << peer;
    // Bytes still waiting from an earlier call would otherwise be read as the start of this test's
    // commands.
    Peer->Drain();
  }

  // The assertion here leaves only this helper, which is why the tests check HasFatalFailure right
  // after calling it.
  void OpenNote(TVelProcess& app) {
    Open(app, {{"Anna", NoteText}});
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitCurrent(app, 0, NoteText));
  }

  // Selects [start, end) and chooses Autodial; the dialog that opens.
  TBox StartCall(TVelProcess& app, int start, int end) {
    app.SetEditorSelection(start, end);
    // The command is sent once the menu item has been seen enabled for the new selection. This is
    // EXPECT because ASSERT can't be used in a function that returns a value; callers assert the
    // returned box's Window themselves.
    EXPECT_TRUE(WaitUntil([&] { return app.MenuEnabled(CM_AUTODIAL); }, 3000))
        << "Autodial greyed with a selection";
    app.Command(CM_AUTODIAL);
    return app.WaitBox("Autodial", 5000);
  }

  std::unique_ptr<TPeer> Peer;
};

// One call: the part of the note to select, the settings in force, and what the modem and the
// message should then show.
struct TCallCase {
  const char* Name;
  int Start;
  int End;
  const char* Prefix;  // the setting; Use Prefix starts checked with one
  const char* ModemInit;
  DWORD Pulse;
  const char* Expected;  // what the modem gets before the handset message closes
  const char* Dialled;   // the dial string the message names
};

// GoogleTest finds this by the argument's namespace and prints the case by name instead of as raw
// bytes.
void PrintTo(const TCallCase& c, std::ostream* out) {
  *out << c.Name;
}

class Call : public Autodial, public ::testing::WithParamInterface<TCallCase> {};

TEST_P(Call, SendsTheCommandsThenHangsUpWhenTheMessageCloses) {
  const TCallCase& c = GetParam();
  // The settings are written before the TVelProcess exists, so they are in place before the
  // program runs.
  WriteSetting("Dial-Prefix", c.Prefix);
  WriteSetting("Dial-Intl-Prefix", "00");
  WriteSetting("Dial-Modem-Init", c.ModemInit);
  WriteSetting("Dial-Pulse", c.Pulse);
  TVelProcess app;
  OpenNote(app);
  if (HasFatalFailure()) return;
  const TBox dialog = StartCall(app, c.Start, c.End);
  ASSERT_TRUE(dialog.Window) << app.DescribeBoxes();
  EXPECT_EQ(TVelProcess::ItemChecked(dialog, IDC_DIAL_USE_PREFIX), *c.Prefix != '\0');
  EXPECT_EQ(TVelProcess::ItemText(dialog, IDC_DIAL_PREFIX), c.Prefix);
  ASSERT_TRUE(app.Press(dialog, IDOK));

  const TBox dialing = app.WaitBox("Vel", 5000);
  ASSERT_TRUE(dialing.Window) << app.DescribeBoxes();
  EXPECT_EQ(dialing.Text, std::string("Dialing ") + c.Dialled + "...\nPlease pick up the handset");
  // Read while the message is still up, and only as many bytes as the commands have. The hang-up
  // line must come after the message is closed, so it is read separately below, with its 8
  // characters including the line end.
  EXPECT_EQ(Peer->Read(std::string(c.Expected).size()), c.Expected);
  ASSERT_TRUE(app.Press(dialing, IDOK));
  EXPECT_EQ(Peer->Read(8), "+++ATH\r\n");
  EXPECT_TRUE(CloseQuietly(app));
}

// The last case combines everything: "Z" gives its own ATZ line, Pulse gives ATDP, and the dial
// string is the prefix "9", then "00" for the leading plus, then the number with its signs as
// spaces. Name becomes part of the test name, so it must be unique and have only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Dialling, Call,
    ::testing::Values(
        TCallCase{"Tone", LocalStart, LocalEnd, "", "", 0, "ATDT555 1234\r\n", "555 1234"},
        TCallCase{"Pulse", LocalStart, LocalEnd, "", "", 1, "ATDP555 1234\r\n", "555 1234"},
        TCallCase{"Prefix", LocalStart, LocalEnd, "9", "", 0, "ATDT9555 1234\r\n", "9555 1234"},
        TCallCase{"InitString", LocalStart, LocalEnd, "", "E0V1", 0, "ATE0V1\r\nATDT555 1234\r\n",
                  "555 1234"},
        TCallCase{"InternationalWithPrefixAndInit", IntlStart, IntlEnd, "9", "Z", 1,
                  "ATZ\r\nATDP900 1  23  456 78\r\n", "900 1  23  456 78"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(Autodial, TheCallDialsWhatTheDialogConfirmedAndKeepsThePrefixSetting) {
  WriteSetting("Dial-Prefix", "9");
  TVelProcess app;
  OpenNote(app);
  if (HasFatalFailure()) return;
  const TBox dialog = StartCall(app, LocalStart, LocalEnd);
  ASSERT_TRUE(dialog.Window) << app.DescribeBoxes();
  EXPECT_EQ(TVelProcess::ItemText(dialog, IDC_DIAL_NUMBER), "555-1234");
  // Only number characters can be typed: the letter is refused.
  HWND number = GetDlgItem(dialog.Window, IDC_DIAL_NUMBER);
  // Puts the caret behind the 8 characters of "555-1234", so the accepted 0 is appended and the
  // number becomes "555-12340".
  SendMessageA(number, EM_SETSEL, 8, 8);
  for (char typed : std::string("x0")) SendMessageA(number, WM_CHAR, typed, 0);
  EXPECT_EQ(TVelProcess::ItemText(dialog, IDC_DIAL_NUMBER), "555-12340");
  ASSERT_TRUE(TVelProcess::Click(dialog, IDC_DIAL_USE_PREFIX));
  ASSERT_TRUE(app.Press(dialog, IDOK));
  const TBox dialing = app.WaitBox("Vel", 5000);
  ASSERT_TRUE(dialing.Window) << app.DescribeBoxes();
  // 15 is 4 for ATDT, 9 for the number and 2 for the line end. A prefix still in use would put a 9
  // after ATDT.
  EXPECT_EQ(Peer->Read(15), "ATDT555 12340\r\n") << "no prefix for this call";
  ASSERT_TRUE(app.Press(dialing, IDOK));
  EXPECT_EQ(Peer->Read(8), "+++ATH\r\n");
  EXPECT_TRUE(CloseQuietly(app));
  std::string prefix;
  // Read after the program has closed, so that anything it stores on the way out is seen as well.
  EXPECT_TRUE(ReadSetting("Dial-Prefix", prefix));
  EXPECT_EQ(prefix, "9") << "the call's choice is not the setting";
}

TEST_F(Autodial, ALongSelectionDialsItsFirst38Characters) {
  const std::string digits = "12345678901234567890123456789012345678901234567890";
  TVelProcess app;
  Open(app, {{"Digits", digits}});
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitCurrent(app, 0, digits));
  // Selects all 50 digits; the dialog should already show the shortened number, not shorten it
  // only when dialling.
  const TBox dialog = StartCall(app, 0, 50);
  ASSERT_TRUE(dialog.Window) << app.DescribeBoxes();
  EXPECT_EQ(TVelProcess::ItemText(dialog, IDC_DIAL_NUMBER), digits.substr(0, 38));
  ASSERT_TRUE(app.Press(dialog, IDOK));
  const TBox dialing = app.WaitBox("Vel", 5000);
  ASSERT_TRUE(dialing.Window) << app.DescribeBoxes();
  // 44 is 4 for ATDT, 38 digits and 2 for the line end.
  EXPECT_EQ(Peer->Read(44), "ATDT" + digits.substr(0, 38) + "\r\n");
  ASSERT_TRUE(app.Press(dialing, IDOK));
  EXPECT_EQ(Peer->Read(8), "+++ATH\r\n");
  EXPECT_TRUE(CloseQuietly(app));
}

TEST_F(Autodial, AWholeLineSelectedDialsTheNumberWithoutItsLineEnd) {
  const std::string text = "555-1234\r\nBob";
  TVelProcess app;
  Open(app, {{"Line", text}});
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitCurrent(app, 0, text));
  // The 10 characters are the 8 of the number and its carriage return and line feed; "Bob" stays
  // outside the selection.
  const TBox dialog = StartCall(app, 0, 10);
  ASSERT_TRUE(dialog.Window) << app.DescribeBoxes();
  EXPECT_EQ(TVelProcess::ItemText(dialog, IDC_DIAL_NUMBER), "555-1234");
  ASSERT_TRUE(app.Press(dialog, IDOK));
  const TBox dialing = app.WaitBox("Vel", 5000);
  ASSERT_TRUE(dialing.Window) << app.DescribeBoxes();
  EXPECT_EQ(dialing.Text, "Dialing 555 1234...\nPlease pick up the handset");
  EXPECT_EQ(Peer->Read(14), "ATDT555 1234\r\n");
  ASSERT_TRUE(app.Press(dialing, IDOK));
  EXPECT_EQ(Peer->Read(8), "+++ATH\r\n");
  EXPECT_TRUE(CloseQuietly(app));
}

TEST_F(Autodial, ANumberWithoutADigitIsRefusedAndNothingIsSent) {
  TVelProcess app;
  OpenNote(app);
  if (HasFatalFailure()) return;
  const TBox dialog = StartCall(app, LocalStart, LocalEnd);
  ASSERT_TRUE(dialog.Window) << app.DescribeBoxes();
  // The command needs a selection to be enabled, so the dialog is opened on a real number and the
  // field is emptied afterwards.
  ASSERT_TRUE(TVelProcess::SetItemText(dialog, IDC_DIAL_NUMBER, ""));
  // OK, which leaves the dialog open with a message over it.
  PostMessageA(dialog.Window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog.Window, IDOK)));
  EXPECT_TRUE(Acknowledge(app, "No number to dial"));
  // The dialog stays for the number.
  ASSERT_TRUE(IsWindowVisible(dialog.Window)) << app.DescribeBoxes();
  ASSERT_TRUE(app.Press(dialog, IDCANCEL));
  // Gives a call that went ahead by mistake half a second to show its box before the line is
  // checked.
  EXPECT_TRUE(NoBoxFor(app, 500));
  EXPECT_EQ(Peer->Read(0), "");
  EXPECT_TRUE(CloseQuietly(app));
}

TEST_F(Autodial, CancelSendsNothingAndLeavesThePortAlone) {
  TVelProcess app;
  OpenNote(app);
  if (HasFatalFailure()) return;
  const TBox dialog = StartCall(app, LocalStart, LocalEnd);
  ASSERT_TRUE(dialog.Window) << app.DescribeBoxes();
  // The port is ours while the program cancels: had it tried to open the
  // port, it would say that it could not.
  HANDLE port = CreateFileA("\\\\.\\COM1", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            0, nullptr);
  // Share mode 0 makes this handle exclusive: opening fails if the program already has COM1, and
  // the program can't open it while the test does.
  ASSERT_NE(port, INVALID_HANDLE_VALUE) << "the program holds COM1 during the dialog";
  ASSERT_TRUE(app.Press(dialog, IDCANCEL));
  EXPECT_TRUE(NoBoxFor(app, 500));
  // Closed only after the wait for a box; released earlier, the port could be opened by the
  // program without any message.
  CloseHandle(port);
  EXPECT_EQ(Peer->Read(0), "");
  EXPECT_TRUE(CloseQuietly(app));
}

TEST_F(Autodial, APortThatCannotBeOpenedIsNamedAndNothingIsSent) {
  // The setting is an index counted from 0, so 1 selects COM2.
  WriteSetting("Dial-Port", 1);
  TVelProcess app;
  OpenNote(app);
  if (HasFatalFailure()) return;
  const TBox dialog = StartCall(app, LocalStart, LocalEnd);
  ASSERT_TRUE(dialog.Window) << app.DescribeBoxes();
  ASSERT_TRUE(app.Press(dialog, IDOK));
  EXPECT_TRUE(Acknowledge(app, "Unable to open port COM2"));
  // After the failure message is acknowledged, no "Dialing" box may follow.
  EXPECT_TRUE(NoBoxFor(app, 300));
  EXPECT_EQ(Peer->Read(0), "");
  EXPECT_TRUE(CloseQuietly(app));
}

TEST_F(Autodial, F5DialsTheSelectionAndIsGreyedWithoutOne) {
  TVelProcess app;
  OpenNote(app);
  if (HasFatalFailure()) return;
  // Equal start and end leave a caret without a selection.
  app.SetEditorSelection(3, 3);
  EXPECT_EQ(app.MenuState(CM_AUTODIAL), MF_GRAYED) << "no selection";
  // The key is tried as well as the menu state, since a shortcut starts the command without the
  // menu being opened.
  ASSERT_TRUE(app.Key(VK_F5));
  EXPECT_TRUE(NoBoxFor(app, 500)) << "F5 without a selection";

  app.SetEditorSelection(LocalStart, LocalEnd);
  EXPECT_TRUE(app.MenuEnabled(CM_AUTODIAL));
  ASSERT_TRUE(app.Key(VK_F5));
  const TBox dialog = app.WaitBox("Autodial", 5000);
  ASSERT_TRUE(dialog.Window) << app.DescribeBoxes();
  EXPECT_EQ(TVelProcess::ItemText(dialog, IDC_DIAL_NUMBER), "555-1234");
  ASSERT_TRUE(app.Press(dialog, IDCANCEL));
  EXPECT_TRUE(CloseQuietly(app));
}

TEST_F(Autodial, SetupStoresThePortAndSpeedAsIndexesAndTheInitStringInCapitals) {
  TVelProcess app;
  OpenNote(app);
  if (HasFatalFailure()) return;
  app.Command(CM_OPTIONS_AUTODIAL);
  TBox setup = app.WaitBox("Autodial Setup", 5000);
  ASSERT_TRUE(setup.Window) << app.DescribeBoxes();
  HWND ports = GetDlgItem(setup.Window, IDC_DIAL_PORT);
  HWND speeds = GetDlgItem(setup.Window, IDC_DIAL_SPEED);
  // The counts match the lookups behind the settings: COM1 to COM4, and six speeds from 300 to
  // 19200.
  EXPECT_EQ(SendMessageA(ports, LB_GETCOUNT, 0, 0), 4);
  EXPECT_EQ(SendMessageA(speeds, LB_GETCOUNT, 0, 0), 6);
  EXPECT_EQ(SendMessageA(ports, LB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(TVelProcess::ItemText(setup, IDC_DIAL_INTL_PREFIX), "00");
  // LB_SETCURSEL sends the dialog no selection notice, so the stored values show that the lists'
  // selections themselves are taken on OK.
  SendMessageA(ports, LB_SETCURSEL, 2, 0);
  SendMessageA(speeds, LB_SETCURSEL, 4, 0);
  HWND init = GetDlgItem(setup.Window, IDC_DIAL_MODEM_INIT);
  // Sent as typed characters so that they pass through the field's own handling: "at&f" is stored
  // as "AT&F", and in the prefix below "9a," loses its letter.
  for (char typed : std::string("at&f")) SendMessageA(init, WM_CHAR, typed, 0);
  HWND prefix = GetDlgItem(setup.Window, IDC_DIAL_PREFIX);
  for (char typed : std::string("9a,")) SendMessageA(prefix, WM_CHAR, typed, 0);
  ASSERT_TRUE(TVelProcess::Click(setup, IDC_DIAL_PULSE));
  ASSERT_TRUE(app.Press(setup, IDOK));

  // A second run shows what the first stored; Cancel then keeps it.
  app.Command(CM_OPTIONS_AUTODIAL);
  setup = app.WaitBox("Autodial Setup", 5000);
  ASSERT_TRUE(setup.Window) << app.DescribeBoxes();
  EXPECT_EQ(SendMessageA(GetDlgItem(setup.Window, IDC_DIAL_PORT), LB_GETCURSEL, 0, 0), 2);
  // Moves the selection away from the stored 2, so that a Cancel that saved would show up as port
  // 0 below.
  SendMessageA(GetDlgItem(setup.Window, IDC_DIAL_PORT), LB_SETCURSEL, 0, 0);
  ASSERT_TRUE(app.Press(setup, IDCANCEL));
  EXPECT_TRUE(CloseQuietly(app));

  // 99 is none of the expected values, so a variable that was never filled in can't pass the
  // comparisons.
  DWORD port = 99;
  DWORD speed = 99;
  DWORD pulse = 99;
  std::string modemInit;
  std::string dialPrefix;
  EXPECT_TRUE(ReadSetting("Dial-Port", port));
  EXPECT_TRUE(ReadSetting("Dial-Speed", speed));
  EXPECT_TRUE(ReadSetting("Dial-Pulse", pulse));
  EXPECT_TRUE(ReadSetting("Dial-Modem-Init", modemInit));
  EXPECT_TRUE(ReadSetting("Dial-Prefix", dialPrefix));
  EXPECT_EQ(port, 2u) << "COM3";
  EXPECT_EQ(speed, 4u) << "9600";
  EXPECT_EQ(pulse, 1u);
  EXPECT_EQ(modemInit, "AT&F");
  EXPECT_EQ(dialPrefix, "9,") << "the letter cannot be typed";
}

}  // namespace
}  // namespace e2e
