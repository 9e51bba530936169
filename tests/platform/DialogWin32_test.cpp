// Dialogs run for real: set-up fills the controls, OK validates and reads
// them back, Cancel and the close box change nothing, validators refuse
// entries, exceptions stop at the dialog procedure. The modal dialogs are
// driven from a second thread (DialogDriver.h).
#include "platform/win32/Dialog.h"

#include <windows.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DialogDriver.h"
#include "platform/win32/Controls.h"

namespace {

// Exceptions stopped at a window or dialog procedure, for the tests to see.
std::vector<std::string> Reported;
// The procedure of a window runs on the thread that created it, so even messages sent by the
// driver thread add to Reported on the test's own thread.
void RecordReport(const char* message) {
  Reported.push_back(message);
}

// Collects reports for one scope and puts the earlier reporter back at its end, also when an
// ASSERT leaves the test early.
class TReporterScope {
public:
  // Reported is shared by all tests of the file, so it is emptied here and counts just what this
  // scope brings.
  TReporterScope() : Previous(SetExceptionReporter(RecordReport)) { Reported.clear(); }
  ~TReporterScope() { SetExceptionReporter(Previous); }

private:
  TExceptionReporter Previous;
};

// ---- A dialog template in memory

std::vector<WORD> Wide(const char* text) {
  // Each byte becomes one WORD, plus a closing zero: "OK" gives three. The cast to unsigned char
  // keeps bytes from 0x80 up from being sign-extended.
  std::vector<WORD> wide;
  for (const char* c = text; *c; ++c) wide.push_back(static_cast<unsigned char>(*c));
  wide.push_back(0);
  return wide;
}

// Builds a DLGTEMPLATE as a run of WORDs: the constructor writes the header, each Add appends one
// item and raises the item count in the header. Windows reads the fields by position, so the order
// of the pushes is the format itself.
class TDialogTemplate {
public:
  // The ordinals by which a template names the predefined window classes; an item carries one in
  // place of a class name.
  enum TAtom : WORD { Button = 0x80, Edit = 0x81, Static = 0x82, ListBox = 0x83, ComboBox = 0x85 };

  TDialogTemplate(const char* caption, short width, short height) {
    // DS_SETFONT obliges the header to end with a point size and a font name, which are the last
    // two things the constructor writes.
    AddDword(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | WS_VISIBLE);
    AddDword(0);
    // The place is kept as an index, as a pointer into Words would dangle once the vector grows.
    CountAt = Words.size();
    Words.push_back(0);
    AddShorts({0, 0, width, height});
    Words.push_back(0);  // no menu
    Words.push_back(0);  // the standard dialog class
    AddWide(caption);
    Words.push_back(8);
    AddWide("MS Shell Dlg");
  }

  void Add(TAtom atom, int id, const char* text, DWORD style, short x, short y, short width,
           short height) {
    // For the caption "Dial Test" the header takes 35 words: 11 up to the class, 10 for the
    // caption, 1 for the font size and 13 for the font name. One word of padding puts the first
    // item at word 36.
    if (Words.size() % 2) Words.push_back(0);  // items start on a DWORD boundary
    AddDword(style | WS_CHILD | WS_VISIBLE);
    AddDword(0);
    AddShorts({x, y, width, height});
    Words.push_back(static_cast<WORD>(id));
    // 0xFFFF announces that an ordinal follows instead of a class name as text.
    Words.push_back(0xFFFF);
    Words.push_back(atom);
    AddWide(text);
    Words.push_back(0);  // no creation data
    // Windows reads just as many items as the header counts, so an item left out of the count
    // would never be created.
    ++Words[CountAt];
  }

  // The pointer leads into Words, so it holds only while the template lives and no further Add is
  // made.
  const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(Words.data()); }

private:
  void AddDword(DWORD value) {
    Words.push_back(LOWORD(value));
    Words.push_back(HIWORD(value));
  }
  void AddShorts(std::initializer_list<short> values) {
    for (short value : values) Words.push_back(static_cast<WORD>(value));
  }
  void AddWide(const char* text) {
    const auto wide = Wide(text);
    Words.insert(Words.end(), wide.begin(), wide.end());
  }

  std::vector<WORD> Words;
  std::size_t CountAt = 0;
};

// Ids of the test dialog's controls, in their order in the dialog.
enum : int {
  IdNumber = 201,
  IdPeriod = 202,
  IdUsePrefix = 205,
  IdPort = 207,
  IdSpeed = 208,
  IdLabel = 209,
  // Tone and Pulse need neighbouring ids: CheckRadioButton is given the two as the ends of a range
  // and clears the buttons between them.
  IdTone = 210,
  IdPulse = 211,
  IdThrow = 212,
};

// Besides being the title, this is how the driver finds the dialog, and also its message boxes,
// which carry the same caption.
const char DialCaption[] = "Dial Test";

// Built on the first call and kept until the program ends, so the pointer that TDialDlg hands to
// its base stays good for every dialog.
const TDialogTemplate& DialTemplate() {
  static const TDialogTemplate dialog = [] {
    TDialogTemplate t(DialCaption, 220, 170);
    t.Add(TDialogTemplate::Edit, IdNumber, "", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 10, 10, 120,
          14);
    t.Add(TDialogTemplate::Edit, IdPeriod, "", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 10, 30, 40,
          14);
    t.Add(TDialogTemplate::Button, IdUsePrefix, "&Use Prefix", BS_AUTOCHECKBOX | WS_TABSTOP, 10, 50,
          80, 12);
    t.Add(TDialogTemplate::ListBox, IdPort, "", WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY,
          10, 66, 60, 40);
    // Without CBS_SORT the speeds keep the order in which they are added, so index 4 is "9600".
    // Sorted as text, "1200" would come first and the indexes in the record would mean other
    // speeds.
    t.Add(TDialogTemplate::ComboBox, IdSpeed, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 80,
          66, 60, 60);
    t.Add(TDialogTemplate::Static, IdLabel, "", SS_LEFT, 10, 110, 100, 10);
    // WS_GROUP here opens the radio group, and the WS_GROUP on the Throw button ends it, so
    // checking Pulse clears Tone and touches nothing else.
    t.Add(TDialogTemplate::Button, IdTone, "&Tone", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 10,
          124, 50, 12);
    t.Add(TDialogTemplate::Button, IdPulse, "&Pulse", BS_AUTORADIOBUTTON, 60, 124, 50, 12);
    t.Add(TDialogTemplate::Button, IdThrow, "T&hrow", BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP, 150,
          10, 60, 14);
    t.Add(TDialogTemplate::Button, IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 150, 130, 60, 14);
    t.Add(TDialogTemplate::Button, IDCANCEL, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 150, 150, 60,
          14);
    return t;
  }();
  return dialog;
}

// The transfer record, in control order.
struct TDialXfer {
  std::string Number = "555-1234";
  long Period = 15;
  bool UsePrefix = true;
  // Port and Speed are indexes from zero into the lists filled in SetupWindow: 2 is "COM3" and 4
  // is "9600".
  int Port = 2;
  int Speed = 4;
  std::string Label = "Hello";
  bool Tone = true;
  bool Pulse = false;
};

// Given to the validator of the field and to the ones that supply the expected message, so both
// always speak of the same set.
const char NumberChars[] = "0123456789+(),. -";

// Ties each control of the template to a field of the record. Set-up copies the record into the
// controls, an accepted OK copies them back, and the Throw button raises an exception on purpose.
class TDialDlg : public TDialog {
public:
  // The bound fields are written when OK is accepted, long after this constructor, so the record
  // must outlive the dialog. The tests declare xfer first for that reason.
  explicit TDialDlg(TDialXfer& xfer)
      : TDialog(nullptr, DialTemplate().Get()),
        Number(this, IdNumber, 39),
        Period(this, IdPeriod, 10),
        UsePrefix(this, IdUsePrefix),
        Port(this, IdPort),
        Speed(this, IdSpeed),
        Label(this, IdLabel),
        Tone(this, IdTone),
        Pulse(this, IdPulse) {
    // The two validators act at different times: the filter already refuses characters as they are
    // typed, while the range is judged on the whole entry.
    Number.SetValidator(std::make_unique<TFilterValidator>(NumberChars));
    Period.SetValidator(std::make_unique<TRangeValidator>(1, 30));
    Bind(Number, xfer.Number);
    Bind(Period, xfer.Period);
    Bind(UsePrefix, xfer.UsePrefix);
    Bind(Port, xfer.Port);
    Bind(Speed, xfer.Speed);
    Bind(Label, xfer.Label);
    Bind(Tone, xfer.Tone);
    Bind(Pulse, xfer.Pulse);
  }

  // Public so that the modeless test can read and set the controls directly. Number stays ahead of
  // Period, as one test expects it to be refused first.
  TEdit Number;
  TEdit Period;
  TCheckBox UsePrefix;
  TListBox Port;
  TComboBox Speed;
  TStatic Label;
  TRadioButton Tone;
  TRadioButton Pulse;

protected:
  // The lists are filled before the record selects in them.
  void SetupWindow() override {
    TDialog::SetupWindow();
    // A selection needs its entry to exist: index 2 takes at least three ports, index 4 at least
    // five speeds.
    for (const char* port : {"COM1", "COM2", "COM3", "COM4"}) Port.AddString(port);
    for (const char* speed : {"300", "1200", "2400", "4800", "9600", "19200"})
      Speed.AddString(speed);
  }

  // Ids other than IdThrow must reach the base class, which ends the dialog on OK and Cancel.
  bool EvCommand(unsigned id) override {
    if (id == IdThrow) throw std::runtime_error("boom");
    return TDialog::EvCommand(id);
  }
};

}  // namespace

TEST(DialogWin32, SetupFillsTheControlsAndOkReadsThemBack) {
  // Taken here because the driver's function runs on another thread, where the same call would
  // give the wrong id.
  const DWORD thread = GetCurrentThreadId();
  TDialXfer xfer;
  // The numbers start at values that none of these controls reports, so a driver that never found
  // the dialog cannot pass for a good result.
  struct {
    std::string Number, Period, Label;
    int UsePrefix = 99, Tone = 99, Pulse = 99;
    LRESULT Port = -9, Speed = -9;
  } shown;
  int result = 0;
  {
    // The driver has to start before Execute, which does not return until the dialog ends. It only
    // collects values; they are compared after the block, back on the test's thread.
    TDriver driver([&] {
      HWND dialog = WaitForDialog(thread, DialCaption);
      if (!dialog) return;
      shown.Number = ItemText(dialog, IdNumber);
      shown.Period = ItemText(dialog, IdPeriod);
      shown.Label = ItemText(dialog, IdLabel);
      shown.UsePrefix = static_cast<int>(IsDlgButtonChecked(dialog, IdUsePrefix));
      shown.Tone = static_cast<int>(IsDlgButtonChecked(dialog, IdTone));
      shown.Pulse = static_cast<int>(IsDlgButtonChecked(dialog, IdPulse));
      shown.Port = SendDlgItemMessageA(dialog, IdPort, LB_GETCURSEL, 0, 0);
      shown.Speed = SendDlgItemMessageA(dialog, IdSpeed, CB_GETCURSEL, 0, 0);

      // Each new entry differs from the record's default, so a field that was not read back would
      // be noticed. The label is left alone and must come back as it was.
      SetDlgItemTextA(dialog, IdNumber, "+1 (23) 456-78");
      SetDlgItemTextA(dialog, IdPeriod, "30");
      CheckDlgButton(dialog, IdUsePrefix, BST_UNCHECKED);
      SendDlgItemMessageA(dialog, IdPort, LB_SETCURSEL, 0, 0);
      SendDlgItemMessageA(dialog, IdSpeed, CB_SETCURSEL, 5, 0);
      // Checks Pulse and clears Tone, so both bool fields of the record have to change.
      CheckRadioButton(dialog, IdTone, IdPulse, IdPulse);
      PressButton(dialog, IDOK);
    });
    TDialDlg dialog(xfer);
    result = dialog.Execute();
  }
  EXPECT_EQ(shown.Number, "555-1234");
  EXPECT_EQ(shown.Period, "15");
  EXPECT_EQ(shown.Label, "Hello");
  EXPECT_EQ(shown.UsePrefix, BST_CHECKED);
  EXPECT_EQ(shown.Tone, BST_CHECKED);
  EXPECT_EQ(shown.Pulse, BST_UNCHECKED);
  EXPECT_EQ(shown.Port, 2);
  EXPECT_EQ(shown.Speed, 4);

  ASSERT_EQ(result, IDOK);
  EXPECT_EQ(xfer.Number, "+1 (23) 456-78");
  EXPECT_EQ(xfer.Period, 30);
  EXPECT_FALSE(xfer.UsePrefix);
  EXPECT_EQ(xfer.Port, 0);
  EXPECT_EQ(xfer.Speed, 5);
  EXPECT_EQ(xfer.Label, "Hello");
  EXPECT_FALSE(xfer.Tone);
  EXPECT_TRUE(xfer.Pulse);
}

// Each refused entry keeps the dialog open, says why, puts the focus on the
// field with its text selected and leaves the record alone; a corrected entry
// then goes through.
TEST(DialogWin32, ValidatorRefusesOkAndFocusesTheField) {
  struct Case {
    int Id;
    std::string Text;
    std::string Message;
  };
  const std::string period = "Value is not in the range 1 to 30.";
  // Asked of a validator with the same characters, so the wording is not repeated here.
  const std::string filter = TFilterValidator(NumberChars).ErrorMessage();
  // 31 and 0 lie just outside the range, the empty text and "1x" are not numbers, and "555a" has a
  // letter the filter refuses. Setting the text directly bypasses the check on typed characters,
  // so it is the check on OK that must catch it.
  const std::vector<Case> cases = {
      {IdPeriod, "31", period}, {IdPeriod, "0", period},    {IdPeriod, "", period},
      {IdPeriod, "1x", period}, {IdNumber, "555a", filter},
  };
  struct Seen {
    std::string BoxText;
    bool OpenAfterBox = false;
    HWND Focus = nullptr, Field = nullptr;
    DWORD Selection = 0;
    long PeriodInRecord = 0;
  };
  // One entry per case from the start. Should the driver stop early, the rest keep their defaults
  // and fail the comparisons below.
  std::vector<Seen> seen(cases.size());
  const DWORD thread = GetCurrentThreadId();
  TDialXfer xfer;
  int result = 0;
  {
    // One dialog for all cases: every refusal must leave it usable.
    TDriver driver([&] {
      HWND dialog = WaitForDialog(thread, DialCaption);
      if (!dialog) return;
      for (std::size_t i = 0; i < cases.size(); ++i) {
        // Both fields are made valid again first, so that the entry of this case is the only one
        // to be refused.
        SetDlgItemTextA(dialog, IdPeriod, "15");
        SetDlgItemTextA(dialog, IdNumber, "555-1234");
        seen[i].Field = GetDlgItem(dialog, cases[i].Id);
        SetDlgItemTextA(dialog, cases[i].Id, cases[i].Text.c_str());
        PressButton(dialog, IDOK);
        // No application object here: the box carries the dialog's caption.
        HWND box = WaitForDialog(thread, DialCaption, dialog);
        // Leaves the loop but not the function: the valid entries and the OK below are still
        // needed, or Execute would never return.
        if (!box) break;
        seen[i].BoxText = ReadMessageBox(box).Text;
        PressButton(box, IDOK);
        WaitUntilGone(box);
        // The dialog sets the focus and the selection only after its message box has closed, on
        // its own thread, so it is given a moment before they are read.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        seen[i].OpenAfterBox = IsWindowVisible(dialog) != FALSE;
        seen[i].Focus = FocusOf(thread);
        // EM_GETSEL packs the start into the low word and the end into the high word of its
        // result, which is how they are taken apart below.
        seen[i].Selection = static_cast<DWORD>(SendMessageA(seen[i].Field, EM_GETSEL, 0, 0));
        seen[i].PeriodInRecord = xfer.Period;  // the dialog's thread waits meanwhile
      }
      SetDlgItemTextA(dialog, IdPeriod, "7");
      SetDlgItemTextA(dialog, IdNumber, "0049 30");
      PressButton(dialog, IDOK);
    });
    TDialDlg dialog(xfer);
    result = dialog.Execute();
  }
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].Text);
    EXPECT_EQ(seen[i].BoxText, cases[i].Message);
    EXPECT_TRUE(seen[i].OpenAfterBox);
    EXPECT_EQ(seen[i].Focus, seen[i].Field);
    EXPECT_EQ(LOWORD(seen[i].Selection), 0);
    // The whole text is selected when the end equals its length: 2 for "31", 4 for "555a". For the
    // empty entry both ends are 0.
    EXPECT_EQ(static_cast<std::size_t>(HIWORD(seen[i].Selection)), cases[i].Text.size());
    EXPECT_EQ(seen[i].PeriodInRecord, 15);
  }
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(xfer.Period, 7);
  EXPECT_EQ(xfer.Number, "0049 30");
}

// Both entries are wrong here, yet one message comes up, and it is the filter's: Number stands
// before Period. Cancel then ends the dialog.
TEST(DialogWin32, TheFirstRefusedFieldInControlOrderGetsTheFocus) {
  const DWORD thread = GetCurrentThreadId();
  TDialXfer xfer;
  std::string boxText;
  HWND focus = nullptr, number = nullptr;
  int result = 0;
  {
    TDriver driver([&] {
      HWND dialog = WaitForDialog(thread, DialCaption);
      if (!dialog) return;
      number = GetDlgItem(dialog, IdNumber);
      SetDlgItemTextA(dialog, IdPeriod, "99");
      SetDlgItemTextA(dialog, IdNumber, "call me");
      PressButton(dialog, IDOK);
      if (HWND box = WaitForDialog(thread, DialCaption, dialog)) {
        boxText = ReadMessageBox(box).Text;
        PressButton(box, IDOK);
        WaitUntilGone(box);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      focus = FocusOf(thread);
      // The entries are still invalid, so OK would only bring up the message again; Cancel closes
      // without validating.
      PressButton(dialog, IDCANCEL);
    });
    TDialDlg dialog(xfer);
    result = dialog.Execute();
  }
  EXPECT_EQ(boxText, TFilterValidator(NumberChars).ErrorMessage());
  EXPECT_EQ(focus, number);
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(xfer.Period, 15);
}

TEST(DialogWin32, CancelAndTheCloseBoxLeaveTheRecordUntouched) {
  const DWORD thread = GetCurrentThreadId();
  // Both ways out must give the same result, IDCANCEL, so one body serves for the two.
  for (const bool closeBox : {false, true}) {
    SCOPED_TRACE(closeBox ? "close box" : "Cancel");
    TDialXfer xfer;
    int result = 0;
    {
      TDriver driver([&] {
        HWND dialog = WaitForDialog(thread, DialCaption);
        if (!dialog) return;
        // These entries are all valid, so the record stays unchanged because the dialog was
        // cancelled and not because something was refused.
        SetDlgItemTextA(dialog, IdNumber, "999");
        SetDlgItemTextA(dialog, IdPeriod, "3");
        CheckDlgButton(dialog, IdUsePrefix, BST_UNCHECKED);
        if (closeBox)
          PostMessageA(dialog, WM_CLOSE, 0, 0);
        else
          PressButton(dialog, IDCANCEL);
      });
      TDialDlg dialog(xfer);
      result = dialog.Execute();
    }
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(xfer.Number, "555-1234");
    EXPECT_EQ(xfer.Period, 15);
    EXPECT_TRUE(xfer.UsePrefix);
  }
}

// Dialogs open centred over the window that owns them, kept on its monitor.
TEST(DialogWin32, OpensCentredOverItsOwner) {
  const DWORD thread = GetCurrentThreadId();
  // The plain TDialog is enough here, as it handles Cancel itself. The template is static like the
  // others and outlives the dialogs made from it.
  static const TDialogTemplate small = [] {
    TDialogTemplate t("Centred", 120, 60);
    t.Add(TDialogTemplate::Button, IDCANCEL, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 30, 30, 60, 14);
    return t;
  }();
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  // The point 0,0 always belongs to the primary monitor. Its work area leaves out the taskbar, and
  // that is the area the dialog is to stay in.
  ASSERT_TRUE(GetMonitorInfoA(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor));
  const RECT work = monitor.rcWork;
  // The second owner reaches from 100 left of the right edge to 200 beyond it, so its centre lies
  // 50 outside the work area. A centred dialog would stick out, and it must be pushed back until
  // it touches both edges.
  struct TCase {
    const char* Name;
    RECT Owner;
    bool Clamped;  // the centred place would leave the screen
  } const cases[] = {
      {"owner in the middle", {300, 200, 800, 600}, false},
      {"owner at the bottom right corner",
       {work.right - 100, work.bottom - 80, work.right + 200, work.bottom + 200},
       true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TWindow owner(nullptr, "Owner");
    // The place and size go into Attr before Create, which makes the window from them.
    owner.Attr.X = c.Owner.left;
    owner.Attr.Y = c.Owner.top;
    owner.Attr.W = c.Owner.right - c.Owner.left;
    owner.Attr.H = c.Owner.bottom - c.Owner.top;
    ASSERT_TRUE(owner.Create());
    owner.Show(SW_SHOWNOACTIVATE);
    RECT placed{};
    {
      TDriver driver([&] {
        HWND dialog = WaitForDialog(thread, "Centred", owner.GetHandle());
        if (!dialog) return;
        // Measured while the dialog is open, as its window is gone once Execute returns.
        GetWindowRect(dialog, &placed);
        PressButton(dialog, IDCANCEL);
      });
      TDialog dialog(&owner, small.Get());
      EXPECT_EQ(dialog.Execute(), IDCANCEL);
    }
    if (c.Clamped) {
      EXPECT_EQ(placed.right, work.right);
      EXPECT_EQ(placed.bottom, work.bottom);
    } else {
      // Halving whole pixels can lose one, hence the tolerance of 1. The first owner has its
      // centre at 550, 400.
      EXPECT_NEAR((placed.left + placed.right) / 2, (c.Owner.left + c.Owner.right) / 2, 1);
      EXPECT_NEAR((placed.top + placed.bottom) / 2, (c.Owner.top + c.Owner.bottom) / 2, 1);
    }
  }
}

TEST(DialogWin32, TypedCharactersTheValidatorRefusesAreDropped) {
  const DWORD thread = GetCurrentThreadId();
  TDialXfer xfer;
  // Starts empty so that the text read later consists of typed characters alone.
  xfer.Number = "";
  std::string typed;
  {
    TDriver driver([&] {
      HWND dialog = WaitForDialog(thread, DialCaption);
      if (!dialog) return;
      HWND number = GetDlgItem(dialog, IdNumber);
      // SendMessage waits until the dialog's thread has handled each character, so the text can be
      // read right after the loop. Dropping 'x', 'a' and '!' leaves "+49 (30)".
      for (char c : std::string("+4x9 (3a0)!")) SendMessageA(number, WM_CHAR, c, 1);
      typed = ItemText(dialog, IdNumber);
      PressButton(dialog, IDOK);
    });
    TDialDlg dialog(xfer);
    EXPECT_EQ(dialog.Execute(), IDOK);
  }
  EXPECT_EQ(typed, "+49 (30)");
  EXPECT_EQ(xfer.Number, "+49 (30)");
}

// A handler that throws is reported at the dialog procedure and the dialog
// carries on.
TEST(DialogWin32, AnExceptionInAHandlerStopsAtTheDialogProcedure) {
  TReporterScope reporter;
  const DWORD thread = GetCurrentThreadId();
  TDialXfer xfer;
  bool aliveAfterThrow = false;
  int result = 0;
  {
    TDriver driver([&] {
      HWND dialog = WaitForDialog(thread, DialCaption);
      if (!dialog) return;
      // Sent, not posted: the call returns only when the dialog procedure is done with the
      // exception, so the next line really looks at the state after the throw.
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IdThrow, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(dialog, IdThrow)));
      aliveAfterThrow = IsWindowVisible(dialog) != FALSE;
      // An ordinary OK has to work afterwards, with validation and transfer, and not just a window
      // that is still visible.
      SetDlgItemTextA(dialog, IdPeriod, "12");
      PressButton(dialog, IDOK);
    });
    TDialDlg dialog(xfer);
    result = dialog.Execute();
  }
  // Comparing the whole list also rules out a second report of the same exception.
  EXPECT_EQ(Reported, std::vector<std::string>{"boom"});
  EXPECT_TRUE(aliveAfterThrow);
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(xfer.Period, 12);
}

namespace {

// Fails in its own set-up, after the dialog has found the item for it, unlike a control whose item
// does not exist.
class TFailingButton : public TCheckBox {
public:
  using TCheckBox::TCheckBox;

protected:
  void SetupWindow() override { throw std::runtime_error("button set-up failed"); }
};

}  // namespace

// A control bound to an item the dialog does not have, or one whose set-up
// throws, is a fault of the program: reported once, and the dialog does not run.
TEST(DialogWin32, AControlThatCannotBeSetUpFailsTheDialog) {
  {
    TReporterScope reporter;
    TDialXfer xfer;
    TDialDlg dialog(xfer);
    // No item of the template has this id. The control is declared after the dialog whose address
    // it takes, so it is destroyed first.
    TEdit stray(&dialog, 999);
    EXPECT_EQ(dialog.Execute(), -1);
    // Fatal, because the next line reads the first entry and an empty list has none.
    ASSERT_EQ(Reported.size(), 1u);
    EXPECT_NE(Reported[0].find("999"), std::string::npos);
    EXPECT_EQ(xfer.Period, 15);
  }
  {
    TReporterScope reporter;
    TDialXfer xfer;
    TDialDlg dialog(xfer);
    // IdThrow is an item that exists and that TDialDlg has not wrapped in a control of its own, so
    // the set-up alone can fail.
    TFailingButton failing(&dialog, IdThrow);
    EXPECT_EQ(dialog.Execute(), -1);
    EXPECT_EQ(Reported, std::vector<std::string>{"button set-up failed"});
  }
}

// Create returns at once and leaves no modal loop to block the test, so everything is done from
// this thread without a driver.
TEST(DialogWin32, ModelessDialogTransfersAndEnds) {
  TDialXfer xfer;
  TDialDlg dialog(xfer);
  ASSERT_TRUE(dialog.Create());
  // Kept because the object gives up its handle when the dialog ends, and the check that the
  // window is gone still needs it.
  HWND window = dialog.GetHandle();
  ASSERT_TRUE(IsWindow(window));
  EXPECT_FALSE(dialog.IsModal());
  EXPECT_EQ(dialog.Period.GetText(), "15");
  EXPECT_EQ(dialog.Port.GetString(dialog.Port.GetSelIndex()), "COM3");
  EXPECT_EQ(TWindow::FromHandle(GetDlgItem(window, IdNumber)), &dialog.Number);

  dialog.Period.SetText("29");
  // OK is handled completely before SendMessage returns: validated, transferred and the window
  // destroyed. The checks can follow without waiting.
  dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                     reinterpret_cast<LPARAM>(dialog.GetItem(IDOK)));
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(dialog.GetHandle(), nullptr);
  EXPECT_EQ(dialog.GetResult(), IDOK);
  EXPECT_EQ(xfer.Period, 29);
}

// The Help button and F1 ask the application's dialog help for the
// dialog's context; without that help, or without a context, the button is
// greyed.
TEST(DialogWin32, HelpAsksForTheDialogsContext) {
  static const TDialogTemplate withHelp = [] {
    TDialogTemplate t("With Help", 160, 60);
    t.Add(TDialogTemplate::Edit, IdNumber, "", WS_BORDER | WS_TABSTOP, 10, 10, 80, 12);
    t.Add(TDialogTemplate::Button, IDCANCEL, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 10, 34, 60, 14);
    t.Add(TDialogTemplate::Button, IDHELP, "Help", BS_PUSHBUTTON | WS_TABSTOP, 80, 34, 60, 14);
    return t;
  }();
  const DWORD thread = GetCurrentThreadId();
  // Only help and a nonzero context together enable the button. In the other cases nothing may be
  // asked, neither by the button nor by F1.
  struct TCase {
    const char* Name;
    bool HelpSet;
    unsigned Context;
    bool Enabled;
    std::vector<unsigned> Asked;  // by the button, then by F1 in the edit
  } const cases[] = {
      {"help and a context", true, 1005, true, {1005, 1005}},
      {"no help in the program", false, 1005, false, {}},
      {"a dialog without a context", true, 0, false, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<unsigned> asked;
    // The function holds a reference to the local list, so it has to be taken out again before the
    // list goes out of scope.
    if (c.HelpSet) SetDialogHelp([&asked](unsigned context) { asked.push_back(context); });
    // Starts as the opposite of the expected value, so it must really have been read from the
    // button.
    bool enabled = !c.Enabled;
    {
      TDriver driver([&] {
        HWND dialog = WaitForDialog(thread, "With Help");
        if (!dialog) return;
        HWND help = GetDlgItem(dialog, IDHELP);
        enabled = IsWindowEnabled(help) != FALSE;
        // Goes to the dialog directly and so arrives even when the button is greyed. The handler
        // itself has to hold back without help or context.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDHELP, BN_CLICKED),
                     reinterpret_cast<LPARAM>(help));
        // As F1 does: the focused control passes WM_HELP up to the dialog.
        HELPINFO info{};
        info.cbSize = sizeof info;
        info.iContextType = HELPINFO_WINDOW;
        info.iCtrlId = IdNumber;
        info.hItemHandle = GetDlgItem(dialog, IdNumber);
        // The edit is named as the source, but the expected number is the dialog's context, 1005,
        // and not the edit's id.
        SendMessageA(GetDlgItem(dialog, IdNumber), WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
        PressButton(dialog, IDCANCEL);
      });
      TDialog dialog(nullptr, withHelp.Get());
      // Set before Execute, so that the context is known by the time the button is enabled or
      // greyed.
      dialog.SetHelpContext(c.Context);
      EXPECT_EQ(dialog.Execute(), IDCANCEL);
    }
    // Ends the use of the list above and lets the next case start without help, which the second
    // one depends on.
    SetDialogHelp(nullptr);
    EXPECT_EQ(enabled, c.Enabled);
    EXPECT_EQ(asked, c.Asked);
  }
}
