// Dialogs, controls, the common file dialogs and the message routine, run for
// real. Modal windows are driven from a second thread, as a user would: it
// waits for the window, reads and changes its controls and presses buttons.
#include "platform/win32/Dialog.h"

#include <windows.h>

#include <commdlg.h>
#include <dlgs.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/win32/Controls.h"
#include "platform/win32/FileDialog.h"
#include "resources/Strings.h"
#include "resources/win32/Message.h"

namespace {

// ---- Driving windows from the outside

// Runs a script on its own thread; joined when the object goes.
class TDriver {
public:
  // The thread starts at once, usually before the window under test exists, which is why the
  // scripts begin by waiting for it.
  explicit TDriver(std::function<void()> script) : Thread(std::move(script)) {}
  // The join is the reason each test puts its driver in a block of its own: what the script wrote
  // is read after the block, when the thread has ended, so no lock is needed. The driver is
  // declared before the dialog and so is destroyed after it.
  ~TDriver() { Thread.join(); }
  TDriver(const TDriver&) = delete;
  TDriver& operator=(const TDriver&) = delete;

private:
  std::thread Thread;
};

// Travels through the LPARAM of EnumThreadWindows: Caption and Owner are the question, Found is
// the answer. A null Owner accepts a window whatever its owner.
struct TSearch {
  std::string Caption;
  HWND Owner;
  HWND Found;
};

// Returning TRUE goes on to the next window; FALSE stops the enumeration once Found is set.
BOOL CALLBACK MatchDialog(HWND window, LPARAM lParam) {
  auto* search = reinterpret_cast<TSearch*>(lParam);
  char className[32] = {};
  GetClassNameA(window, className, sizeof className);
  // #32770 is the system's window class for dialogs and message boxes. An invisible one is passed
  // over because a dialog may still be filling its controls before it is shown.
  if (std::string(className) != "#32770" || !IsWindowVisible(window)) return TRUE;
  char caption[256] = {};
  GetWindowTextA(window, caption, sizeof caption);
  if (search->Caption != caption) return TRUE;
  // Tells a message box from the dialog beneath it when both carry the same caption, as in the
  // validator tests.
  if (search->Owner && GetWindow(window, GW_OWNER) != search->Owner) return TRUE;
  search->Found = window;
  return FALSE;
}

// A visible dialog (or message box) of the thread with this caption and, when
// given, this owner; null after ten seconds.
HWND WaitForDialog(DWORD thread, const std::string& caption, HWND owner = nullptr) {
  // Looks again every 20 ms until the deadline. The steady clock is used because a change of the
  // system time does not move it.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < until) {
    TSearch search{caption, owner, nullptr};
    EnumThreadWindows(thread, MatchDialog, reinterpret_cast<LPARAM>(&search));
    if (search.Found) return search.Found;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return nullptr;
}

// Waits until the window has gone; false after ten seconds.
bool WaitUntilGone(HWND window) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (IsWindow(window)) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// Posted, not sent, so that the script goes on at once. Sending OK with a refused entry would hold
// the script inside the handler while the message box waits there for a press that this same
// script has to make.
void PressButton(HWND dialog, int id) {
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// The dialog's thread answers this request, so it must be running a message loop. A text longer
// than 511 characters is cut.
std::string ItemText(HWND dialog, int id) {
  char text[512] = {};
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

// GetFocus would report the calling thread's focus, which is the driver's; this asks for that of
// the dialog's thread. The system needs cbSize filled in beforehand, and a failed call gives null,
// like a thread without focus.
HWND FocusOf(DWORD thread) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(thread, &info) ? info.hwndFocus : nullptr;
}

struct TBoxContent {
  std::string Text;
  HICON Icon = nullptr;
  std::vector<int> Buttons;
};

// Tells the parts of a message box by window class and style: an icon static gives its icon
// handle, another static its text, and a visible button its id.
BOOL CALLBACK CollectBoxChild(HWND child, LPARAM lParam) {
  auto* content = reinterpret_cast<TBoxContent*>(lParam);
  char className[32] = {};
  GetClassNameA(child, className, sizeof className);
  const std::string kind = className;
  if (kind == "Static") {
    // The mask leaves only the kind of static; without it, further style bits would make the
    // comparison with SS_ICON fail.
    if ((GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
      content->Icon = reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0));
    } else {
      char text[1024] = {};
      GetWindowTextA(child, text, sizeof text);
      // The longest text wins, so an empty or shorter static cannot replace the message.
      if (std::string(text).size() > content->Text.size()) content->Text = text;
    }
  } else if (kind == "Button" && IsWindowVisible(child)) {
    content->Buttons.push_back(GetDlgCtrlID(child));
  }
  return TRUE;
}

// For comparing sets of buttons, where the order of the box's child windows does not matter.
std::vector<int> Sorted(std::vector<int> ids) {
  std::sort(ids.begin(), ids.end());
  return ids;
}

// The text, icon and buttons of a message box.
TBoxContent ReadMessageBox(HWND box) {
  TBoxContent content;
  EnumChildWindows(box, CollectBoxChild, reinterpret_cast<LPARAM>(&content));
  return content;
}

// Exceptions stopped at a window or dialog procedure, for the tests to see.
std::vector<std::string> Reported;
void RecordReport(const char* message) {
  // Stored as a string, since the exception that owns the text may be gone by the time a test
  // looks.
  Reported.push_back(message);
}

// Starts with an empty list, so reports from an earlier test or block do not count. The destructor
// puts the former reporter back even when an ASSERT leaves the test early.
class TReporterScope {
public:
  TReporterScope() : Previous(SetExceptionReporter(RecordReport)) { Reported.clear(); }
  ~TReporterScope() { SetExceptionReporter(Previous); }

private:
  TExceptionReporter Previous;
};

// ---- A dialog template in memory

std::vector<WORD> Wide(const char* text) {
  std::vector<WORD> wide;
  // Widening byte by byte gives correct UTF-16 for ASCII, which is what the templates here
  // contain. The zero added after the loop belongs to the string's form in a template.
  for (const char* c = text; *c; ++c) wide.push_back(static_cast<unsigned char>(*c));
  wide.push_back(0);
  return wide;
}

// Builds the binary form of a dialog template that the dialog functions read: a run of 16-bit
// words, the header first and then one entry for each Add. The order of the calls is the order of
// the controls, and so also the tab order. The pointer from Get leads into Words, so it is good
// until the next Add or the end of the object.
class TDialogTemplate {
public:
  // The system's numbers for its own control classes. In an item, 0xFFFF announces that such a
  // number follows instead of a class name.
  enum TAtom : WORD { Button = 0x80, Edit = 0x81, Static = 0x82, ListBox = 0x83, ComboBox = 0x85 };

  TDialogTemplate(const char* caption, short width, short height) {
    // DS_SETFONT promises the point size and font name written at the end of the header; without
    // it they would be read as part of the first item. WS_VISIBLE gets the dialog shown, which
    // MatchDialog requires.
    AddDword(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | WS_VISIBLE);
    AddDword(0);
    // The number of items is not known yet, so its place is kept and each Add raises it. An index
    // is stored rather than a pointer, because the vector moves its words as it grows.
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
    // With two bytes to a word, an odd count ends between two boundaries: 5 words are 10 bytes,
    // and one more makes 12. Without this padding the system would read the item from the wrong
    // place.
    if (Words.size() % 2) Words.push_back(0);  // items start on a DWORD boundary
    AddDword(style | WS_CHILD | WS_VISIBLE);
    AddDword(0);
    AddShorts({x, y, width, height});
    Words.push_back(static_cast<WORD>(id));
    Words.push_back(0xFFFF);
    Words.push_back(atom);
    AddWide(text);
    Words.push_back(0);  // no creation data
    ++Words[CountAt];
  }

  const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(Words.data()); }

private:
  // Low word first, the order in which Windows keeps a DWORD in memory.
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
  // IdTone and IdPulse must stay next to each other, with no other control between:
  // CheckRadioButton takes them as a range and clears each button in it but the chosen one.
  IdTone = 210,
  IdPulse = 211,
  IdThrow = 212,
};

const char DialCaption[] = "Dial Test";

const TDialogTemplate& DialTemplate() {
  // Built on first use and kept for the whole run, since dialogs are constructed from a pointer
  // into it.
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
    t.Add(TDialogTemplate::ComboBox, IdSpeed, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 80,
          66, 60, 60);
    t.Add(TDialogTemplate::Static, IdLabel, "", SS_LEFT, 10, 110, 100, 10);
    // WS_GROUP here opens the radio group and the WS_GROUP on the Throw button closes it, so that
    // Tone and Pulse exclude each other and no other button is drawn in.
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
  // The lists are transferred as zero-based positions: 2 is COM3, and a Speed of 4 is 9600.
  int Port = 2;
  int Speed = 4;
  std::string Label = "Hello";
  bool Tone = true;
  bool Pulse = false;
};

const char NumberChars[] = "0123456789+(),. -";

// The dialog most tests run. Each control member is tied to the template item with its id and then
// bound to one field of the record. The bindings refer to the caller's record, so that record must
// outlive the dialog.
class TDialDlg : public TDialog {
public:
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
    // The two validators differ in what they judge: this one the characters, the next one the
    // value as a whole, from 1 to 30 with both ends allowed.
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
    for (const char* port : {"COM1", "COM2", "COM3", "COM4"}) Port.AddString(port);
    for (const char* speed : {"300", "1200", "2400", "4800", "9600", "19200"})
      Speed.AddString(speed);
  }

  bool EvCommand(unsigned id) override {
    // Lets a test raise an exception inside a command handler by pressing one button; other
    // commands get the usual handling.
    if (id == IdThrow) throw std::runtime_error("boom");
    return TDialog::EvCommand(id);
  }
};

}  // namespace

// ---- Dialogs

TEST(DialogWin32, SetupFillsTheControlsAndOkReadsThemBack) {
  // The dialog runs on this thread, so its id is taken here; inside the script the same call would
  // name the driver's thread.
  const DWORD thread = GetCurrentThreadId();
  TDialXfer xfer;
  // The numbers start at values that no control reports, so a script that did not find the dialog
  // makes the checks fail instead of passing by chance.
  struct {
    std::string Number, Period, Label;
    int UsePrefix = 99, Tone = 99, Pulse = 99;
    LRESULT Port = -9, Speed = -9;
  } shown;
  int result = 0;
  {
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

      // Each control except the label now gets a value different from the record's, so a field
      // that OK fails to read back shows up. The 30 is also the highest value the range allows.
      SetDlgItemTextA(dialog, IdNumber, "+1 (23) 456-78");
      SetDlgItemTextA(dialog, IdPeriod, "30");
      CheckDlgButton(dialog, IdUsePrefix, BST_UNCHECKED);
      SendDlgItemMessageA(dialog, IdPort, LB_SETCURSEL, 0, 0);
      SendDlgItemMessageA(dialog, IdSpeed, CB_SETCURSEL, 5, 0);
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

  // Without OK the record would be unchanged, and each check below would only repeat that one
  // failure.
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
  const std::string filter = TFilterValidator(NumberChars).ErrorMessage();
  // 31 and 0 lie just outside the range; an empty field and digits followed by a letter are
  // refused with the same message. The script sets the texts directly, so even the a in 555a gets
  // into the field, and it is the check on OK that must catch it.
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
        // Both fields first get values that pass, so only this case's own entry can be refused.
        SetDlgItemTextA(dialog, IdPeriod, "15");
        SetDlgItemTextA(dialog, IdNumber, "555-1234");
        seen[i].Field = GetDlgItem(dialog, cases[i].Id);
        SetDlgItemTextA(dialog, cases[i].Id, cases[i].Text.c_str());
        PressButton(dialog, IDOK);
        // No application object here: the box carries the dialog's caption.
        HWND box = WaitForDialog(thread, DialCaption, dialog);
        // Leaves the loop but not the script: the OK below, with good values, can still end the
        // modal dialog, so the test fails instead of hanging.
        if (!box) break;
        seen[i].BoxText = ReadMessageBox(box).Text;
        PressButton(box, IDOK);
        WaitUntilGone(box);
        // The box's window goes before the dialog's thread has returned from the box and set focus
        // and selection. The pause gives that thread time to get there.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        seen[i].OpenAfterBox = IsWindowVisible(dialog) != FALSE;
        seen[i].Focus = FocusOf(thread);
        // The result packs the start of the selection into the low word and its end into the high
        // word: 555a selected as a whole gives 0 and 4.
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
    // For the empty entry the selection ends at 0, so this holds there too.
    EXPECT_EQ(static_cast<std::size_t>(HIWORD(seen[i].Selection)), cases[i].Text.size());
    EXPECT_EQ(seen[i].PeriodInRecord, 15);
  }
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(xfer.Period, 7);
  EXPECT_EQ(xfer.Number, "0049 30");
}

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
      // The entries are made in the reverse of the control order, and both are bad. The number
      // stands first in the dialog, so its message is the one expected, and the focus goes to it
      // rather than to the field changed first.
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
      // The entries are still bad, so OK would only bring the box back; Cancel ends the dialog
      // without checking them.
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
  // The close box is played by WM_CLOSE, the message it leads to. Both ways out must give
  // IDCANCEL.
  for (const bool closeBox : {false, true}) {
    SCOPED_TRACE(closeBox ? "close box" : "Cancel");
    TDialXfer xfer;
    int result = 0;
    {
      TDriver driver([&] {
        HWND dialog = WaitForDialog(thread, DialCaption);
        if (!dialog) return;
        // OK would accept these values: 999 passes the filter and 3 is within the range. So it is
        // the cancelling, and no validator, that keeps them out of the record.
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
  static const TDialogTemplate small = [] {
    TDialogTemplate t("Centred", 120, 60);
    t.Add(TDialogTemplate::Button, IDCANCEL, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 30, 30, 60, 14);
    return t;
  }();
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  // The primary monitor is the one containing the point 0,0. Its work area leaves out the taskbar,
  // and the places below are reckoned from it.
  ASSERT_TRUE(GetMonitorInfoA(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor));
  const RECT work = monitor.rcWork;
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
  // Each round makes a real owner window of the given size, opens the dialog over it and records
  // where the dialog stood before cancelling.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TWindow owner(nullptr, "Owner");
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
        // Read before Cancel is pressed, as the rectangle is lost with the window.
        GetWindowRect(dialog, &placed);
        PressButton(dialog, IDCANCEL);
      });
      TDialog dialog(&owner, small.Get());
      EXPECT_EQ(dialog.Execute(), IDCANCEL);
    }
    // The second owner's centre lies 50 pixels beyond the right edge of the work area and 60 below
    // its bottom. A dialog centred there would leave the screen, so it must be moved back until
    // its right and bottom edges meet those of the work area.
    if (c.Clamped) {
      EXPECT_EQ(placed.right, work.right);
      EXPECT_EQ(placed.bottom, work.bottom);
    } else {
      // The first owner's centre is (300 + 800) / 2 = 550 across and (200 + 600) / 2 = 400 down.
      // One pixel of tolerance allows for halving odd sizes.
      EXPECT_NEAR((placed.left + placed.right) / 2, (c.Owner.left + c.Owner.right) / 2, 1);
      EXPECT_NEAR((placed.top + placed.bottom) / 2, (c.Owner.top + c.Owner.bottom) / 2, 1);
    }
  }
}

TEST(DialogWin32, TypedCharactersTheValidatorRefusesAreDropped) {
  const DWORD thread = GetCurrentThreadId();
  TDialXfer xfer;
  // Starts empty, so the field holds nothing but what is typed.
  xfer.Number = "";
  std::string typed;
  {
    TDriver driver([&] {
      HWND dialog = WaitForDialog(thread, DialCaption);
      if (!dialog) return;
      HWND number = GetDlgItem(dialog, IdNumber);
      // WM_CHAR is how typing reaches a control, so each character passes the validator's filter,
      // which SetDlgItemText goes round. The x, the a and the exclamation mark are dropped,
      // leaving +49 (30).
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
      // Sent, unlike PressButton: the call returns once the handler has thrown and the dialog
      // procedure has dealt with it, so the next line sees the dialog as it is afterwards.
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IdThrow, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(dialog, IdThrow)));
      aliveAfterThrow = IsWindowVisible(dialog) != FALSE;
      SetDlgItemTextA(dialog, IdPeriod, "12");
      PressButton(dialog, IDOK);
    });
    TDialDlg dialog(xfer);
    result = dialog.Execute();
  }
  // One entry exactly: the exception must neither get lost nor be reported again further out.
  EXPECT_EQ(Reported, std::vector<std::string>{"boom"});
  EXPECT_TRUE(aliveAfterThrow);
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(xfer.Period, 12);
}

namespace {

// Stands for a control whose item exists but whose own set-up fails.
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
    // Joins the dialog's controls by being constructed with it as parent. The template has no item
    // 999, and the report must name that id.
    TEdit stray(&dialog, 999);
    // No driver is needed, since Execute must return at once with -1 and show nothing for a script
    // to close.
    EXPECT_EQ(dialog.Execute(), -1);
    ASSERT_EQ(Reported.size(), 1u);
    EXPECT_NE(Reported[0].find("999"), std::string::npos);
    EXPECT_EQ(xfer.Period, 15);
  }
  {
    TReporterScope reporter;
    TDialXfer xfer;
    TDialDlg dialog(xfer);
    // Uses the id of the existing Throw button, so that the exception, and not a missing item, is
    // what stops the dialog.
    TFailingButton failing(&dialog, IdThrow);
    EXPECT_EQ(dialog.Execute(), -1);
    EXPECT_EQ(Reported, std::vector<std::string>{"button set-up failed"});
  }
}

TEST(DialogWin32, ModelessDialogTransfersAndEnds) {
  TDialXfer xfer;
  TDialDlg dialog(xfer);
  // Create returns while the dialog is up, so this test needs no second thread and works on the
  // control objects directly.
  ASSERT_TRUE(dialog.Create());
  HWND window = dialog.GetHandle();
  ASSERT_TRUE(IsWindow(window));
  EXPECT_FALSE(dialog.IsModal());
  EXPECT_EQ(dialog.Period.GetText(), "15");
  // The record's port 2 is the third entry of the list.
  EXPECT_EQ(dialog.Port.GetString(dialog.Port.GetSelIndex()), "COM3");
  // The control object and the window made from the template must find each other.
  EXPECT_EQ(TWindow::FromHandle(GetDlgItem(window, IdNumber)), &dialog.Number);

  dialog.Period.SetText("29");
  // Sent on the same thread, so the entry has been checked, the record written and the window
  // destroyed by the time the call returns.
  dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                     reinterpret_cast<LPARAM>(dialog.GetItem(IDOK)));
  EXPECT_FALSE(IsWindow(window));
  // The object outlives its window: the handle is cleared while the result can still be read.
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
    if (c.HelpSet) SetDialogHelp([&asked](unsigned context) { asked.push_back(context); });
    // Starts as the opposite of what is expected, so a script that did not find the dialog fails
    // the test.
    bool enabled = !c.Enabled;
    {
      TDriver driver([&] {
        HWND dialog = WaitForDialog(thread, "With Help");
        if (!dialog) return;
        HWND help = GetDlgItem(dialog, IDHELP);
        enabled = IsWindowEnabled(help) != FALSE;
        // Sent directly, so the command arrives even when the button is greyed. The empty Asked
        // lists check that it then asks for no help.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDHELP, BN_CLICKED),
                     reinterpret_cast<LPARAM>(help));
        // As F1 does: the focused control passes WM_HELP up to the dialog.
        HELPINFO info{};
        info.cbSize = sizeof info;
        info.iContextType = HELPINFO_WINDOW;
        info.iCtrlId = IdNumber;
        info.hItemHandle = GetDlgItem(dialog, IdNumber);
        SendMessageA(GetDlgItem(dialog, IdNumber), WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
        PressButton(dialog, IDCANCEL);
      });
      TDialog dialog(nullptr, withHelp.Get());
      // A context of 0 means that the dialog has none.
      dialog.SetHelpContext(c.Context);
      EXPECT_EQ(dialog.Execute(), IDCANCEL);
    }
    // The help callback refers to this round's asked list, so it must be taken away before the
    // list goes.
    SetDialogHelp(nullptr);
    EXPECT_EQ(enabled, c.Enabled);
    EXPECT_EQ(asked, c.Asked);
  }
}

// ---- Controls created by code

namespace {

// Gives each test a parent window with six controls. The controls are constructed before any
// window exists and join the parent, whose Create then makes the windows of all of them. Parent is
// declared first, so it is constructed before the controls and destroyed after them.
class ControlsWin32 : public ::testing::Test {
protected:
  ControlsWin32()
      : Parent(nullptr, "Controls"),
        Line(&Parent, 301, "", 5, 5, 300, 24, 63999),
        Memo(&Parent, 302, "", 5, 35, 300, 120, 63999, true),
        List(&Parent, 303, 310, 5, 120, 150),
        Combo(&Parent, 304, 310, 160, 120, 120, CBS_DROPDOWN),
        Box(&Parent, 305, "&Box", 5, 160, 100, 20),
        Label(&Parent, 306, "Label", 110, 160, 100, 20) {}

  // Done here because ASSERT cannot be used in a constructor; a failure in SetUp also keeps the
  // test body from running.
  void SetUp() override { ASSERT_TRUE(Parent.Create()); }

  TWindow Parent;
  TEdit Line;
  TEdit Memo;
  TListBox List;
  TComboBox Combo;
  TCheckBox Box;
  TStatic Label;
};

}  // namespace

TEST_F(ControlsWin32, ControlsAreCreatedWithTheirParent) {
  // One list of base pointers checks the same promises for each kind of control: a window, the
  // right id, and a way back from window to object.
  for (TControl* control : std::vector<TControl*>{&Line, &Memo, &List, &Combo, &Box, &Label}) {
    ASSERT_TRUE(IsWindow(control->GetHandle())) << control->GetId();
    EXPECT_EQ(GetDlgCtrlID(control->GetHandle()), control->GetId());
    EXPECT_EQ(TWindow::FromHandle(control->GetHandle()), control);
    EXPECT_FALSE(control->IsFromResource());
  }
  EXPECT_EQ(Label.GetText(), "Label");
  EXPECT_TRUE(Memo.IsMultiline());
  EXPECT_FALSE(Line.IsMultiline());
}

// Text of exactly length characters; in lines of 80 for a multi-line edit
// (one endless line makes word wrapping the slow part of the test).
std::string FillText(std::size_t length, bool lines) {
  // Adds whole pieces of 80 characters and then cuts to length. 64000 is 800 complete lines, and
  // 63998 drops exactly the last line break.
  std::string text;
  while (text.size() < length) text += lines ? std::string(78, 'x') + "\r\n" : std::string(80, 'x');
  text.resize(length);
  if (lines && text.back() == '\r') text.back() = 'x';  // no half line break at the end
  return text;
}

// The typed-text limit holds for text put in through the selection (as typing
// does), for one-line and multi-line edits alike.
TEST_F(ControlsWin32, EditTextLimitAcceptsAtMostThatManyCharacters) {
  for (TEdit* edit : {&Line, &Memo}) {
    SCOPED_TRACE(edit->GetId());
    const bool lines = edit->IsMultiline();
    EXPECT_EQ(edit->GetTextLimit(), 63999u);
    // One character more than the limit goes in through the selection, and the last one must be
    // cut.
    edit->Insert(FillText(64000, lines));
    EXPECT_EQ(edit->GetTextLength(), 63999);
    // Leaves room for a single character, so of the two inserted next only the y fits.
    edit->SetText(FillText(63998, lines));
    edit->SetSelection(63998, 63998);
    edit->Insert("yz");
    EXPECT_EQ(edit->GetTextLength(), 63999);
    EXPECT_EQ(edit->GetText().back(), 'y');
  }
  Line.LimitText(20);
  Line.SetText("");
  // Of these 30 characters the first 20 stay.
  Line.Insert("123456789012345678901234567890");
  EXPECT_EQ(Line.GetText(), "12345678901234567890");
}

TEST_F(ControlsWin32, EditSelectionModifiedFlagAndReadOnly) {
  Line.SetText("hello world");
  Line.SetSelection(6, 11);
  int start = -1, end = -1;
  Line.GetSelection(start, end);
  EXPECT_EQ(start, 6);
  EXPECT_EQ(end, 11);
  EXPECT_EQ(Line.GetSelectedText(), "world");
  // An end of -1 stands for the end of the text.
  Line.SetSelection(0, -1);
  EXPECT_EQ(Line.GetSelectedText(), "hello world");

  // An empty selection is just the caret, here behind hello, so the insertion removes nothing.
  Line.SetSelection(5, 5);
  Line.Insert(",");
  EXPECT_EQ(Line.GetText(), "hello, world");
  EXPECT_TRUE(Line.IsModified());
  Line.ClearModify();
  EXPECT_FALSE(Line.IsModified());

  Line.SetReadOnly(true);
  EXPECT_TRUE(Line.IsReadOnly());
  // A typed character must bounce off a read-only edit, hence the message instead of a call that
  // sets the text.
  Line.SendMessage(WM_CHAR, 'q', 1);
  EXPECT_EQ(Line.GetText(), "hello, world");
  Line.SetReadOnly(false);
  EXPECT_FALSE(Line.IsReadOnly());

  Line.SetPasswordStyle(true);
  EXPECT_EQ(Line.SendMessage(EM_GETPASSWORDCHAR), '*');
  Line.SetPasswordStyle(false);
  // Zero means that characters are shown as they are.
  EXPECT_EQ(Line.SendMessage(EM_GETPASSWORDCHAR), 0);
}

TEST_F(ControlsWin32, MultiLineEditLinesAndScrolling) {
  std::string text;
  for (int line = 0; line < 50; ++line) text += "line " + std::to_string(line) + "\r\n";
  Memo.SetText(text);
  // The text ends with a line break, so an empty line with index 50 follows the 50 written ones.
  EXPECT_EQ(Memo.GetNumLines(), 51);
  EXPECT_EQ(Memo.GetLine(3), "line 3");
  EXPECT_EQ(Memo.GetLine(50), "");
  EXPECT_EQ(Memo.GetLineIndex(1), 8);
  EXPECT_EQ(Memo.GetLineFromPos(9), 1);
  EXPECT_EQ(Memo.GetLineLength(Memo.GetLineIndex(12)), 7);
  EXPECT_EQ(Memo.GetFirstVisibleLine(), 0);
  EXPECT_TRUE(Memo.Scroll(0, 10));
  EXPECT_EQ(Memo.GetFirstVisibleLine(), 10);
  EXPECT_TRUE(Memo.SetTabStops({16}));
  EXPECT_TRUE(Memo.SetTabStops({}));
}

TEST_F(ControlsWin32, EditValidatorFiltersTypedCharacters) {
  Line.SetValidator(std::make_unique<TFilterValidator>("0123456789 ,"));
  for (char c : std::string("12a, 3-4\b")) Line.SendMessage(WM_CHAR, static_cast<WPARAM>(c), 1);
  // The backspace passes the filter and removes the 4.
  EXPECT_EQ(Line.GetText(), "12, 3");
  EXPECT_TRUE(Line.IsValid());

  Line.SetValidator(std::make_unique<TRangeValidator>(5, 95));
  Line.SetText("");
  // The x is refused while typing, but the range cannot be: on the way to 12 the field holds 1,
  // which is below 5. A value such as 96 is therefore let in and judged later.
  for (char c : std::string("9x6")) Line.SendMessage(WM_CHAR, static_cast<WPARAM>(c), 1);
  EXPECT_EQ(Line.GetText(), "96");
  EXPECT_FALSE(Line.IsValid());  // typed, but judged on OK

  long number = 0;
  // The spaces around the number must not disturb the reading.
  Line.SetText(" 42 ");
  Line.Transfer(number, TTransferDirection::GetData);
  EXPECT_EQ(number, 42);
  // Writing to the field is not held to the validator's range: -3 lies outside 5 to 95 and still
  // appears.
  number = -3;
  Line.Transfer(number, TTransferDirection::SetData);
  EXPECT_EQ(Line.GetText(), "-3");
}

TEST_F(ControlsWin32, ListBoxInsertDeleteSelectAndCaret) {
  // The strings go in out of order and are placed by index; an index of -1 appends. The result is
  // a to e.
  EXPECT_EQ(List.AddString("b"), 0);
  EXPECT_EQ(List.AddString("d"), 1);
  EXPECT_EQ(List.InsertString("a", 0), 0);
  EXPECT_EQ(List.InsertString("c", 2), 2);
  EXPECT_EQ(List.InsertString("e", -1), 4);
  ASSERT_EQ(List.GetCount(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(List.GetString(i), std::string(1, char('a' + i)));

  EXPECT_EQ(List.GetSelIndex(), -1);
  EXPECT_TRUE(List.SetSelIndex(3));
  EXPECT_EQ(List.GetSelIndex(), 3);
  // Index 7 is past the end and fails, while -1 is a valid request that clears the selection.
  EXPECT_FALSE(List.SetSelIndex(7));
  EXPECT_TRUE(List.SetSelIndex(-1));
  EXPECT_EQ(List.GetSelIndex(), -1);

  // Returns how many strings are left, 4 once b has gone, and a negative number for an index that
  // does not exist. The list is now a, c, d, e, which gives the positions below.
  EXPECT_EQ(List.DeleteString(1), 4);
  EXPECT_LT(List.DeleteString(9), 0);
  EXPECT_EQ(List.GetString(1), "c");
  // The search ignores case: a capital D finds d.
  EXPECT_EQ(List.FindString("D"), 2);
  EXPECT_EQ(List.FindExactString("e"), 3);
  EXPECT_EQ(List.FindString("x"), -1);

  EXPECT_TRUE(List.SetCaretIndex(2));
  EXPECT_EQ(List.GetCaretIndex(), 2);
  EXPECT_TRUE(List.SetItemData(3, 4711));
  EXPECT_EQ(List.GetItemData(3), 4711);
  EXPECT_GT(List.GetItemHeight(), 0);
  RECT item{};
  EXPECT_TRUE(List.GetItemRect(0, item));

  // With b deleted, index 1 is c.
  int selected = 1;
  List.Transfer(selected, TTransferDirection::SetData);
  EXPECT_EQ(List.GetString(List.GetSelIndex()), "c");
  List.SetSelIndex(0);
  List.Transfer(selected, TTransferDirection::GetData);
  EXPECT_EQ(selected, 0);

  List.ClearList();
  EXPECT_EQ(List.GetCount(), 0);
}

TEST_F(ControlsWin32, ComboBoxCheckBoxAndStatic) {
  for (const char* speed : {"300", "1200", "2400"}) Combo.AddString(speed);
  EXPECT_EQ(Combo.GetCount(), 3);
  EXPECT_TRUE(Combo.SetSelIndex(1));
  EXPECT_EQ(Combo.GetSelIndex(), 1);
  EXPECT_EQ(Combo.GetText(), "1200");
  EXPECT_EQ(Combo.FindExactString("2400"), 2);
  // Not one of the three entries: this combo box has an editable field, so a text from outside the
  // list can be shown, unlike in the dialog's CBS_DROPDOWNLIST box.
  std::string text = "9600";
  Combo.Transfer(text, TTransferDirection::SetData);
  EXPECT_EQ(Combo.GetText(), "9600");
  Combo.LimitText(2);
  // As in the list box, the result is the number of entries left.
  EXPECT_EQ(Combo.DeleteString(0), 2);

  EXPECT_FALSE(Box.IsChecked());
  Box.Toggle();
  EXPECT_TRUE(Box.IsChecked());
  bool checked = false;
  Box.Transfer(checked, TTransferDirection::GetData);
  EXPECT_TRUE(checked);
  // The box also transfers with a whole number, where 0 clears the mark.
  unsigned flag = 0;
  Box.Transfer(flag, TTransferDirection::SetData);
  EXPECT_FALSE(Box.IsChecked());

  std::string label = "Changed";
  Label.Transfer(label, TTransferDirection::SetData);
  EXPECT_EQ(Label.GetText(), "Changed");
}

// ---- The message routine

TEST(MessageWin32, FormatsTheTextAndChoosesIconAndButtons) {
  // Show opens the box and blocks until the driver presses the button in Press, whose id must come
  // back as the result.
  struct Case {
    const char* Name;
    std::function<int()> Show;
    std::string Text;
    LPCSTR Icon;
    std::vector<int> Buttons;
    int Press;
  };
  // The last case passes an argument that itself contains %1: it must come out as it went in and
  // not be taken for a place to fill.
  const std::vector<Case> cases = {
      {"user error",
       [] { return VelMessageBox(nullptr, IDS_PORT_OPEN_FAILED, TMessageKind::UserError, "COM3"); },
       "Unable to open port COM3",
       IDI_EXCLAMATION,
       {IDOK},
       IDOK},
      {"confirmation with two arguments",
       [] { return VelConfirm(nullptr, IDS_CONFIRM_REPLACE, MB_YESNOCANCEL, "cat", "dog"); },
       "Replace\n'cat'\nwith\n'dog' ?",
       IDI_QUESTION,
       {IDYES, IDNO, IDCANCEL},
       IDNO},
      {"confirmation, default buttons",
       [] {
         return VelMessageBox(nullptr, IDS_CONFIRM_DELETE_NOTE, TMessageKind::Confirmation,
                              "Shopping");
       },
       "Okay to delete note:\n'Shopping' ?",
       IDI_QUESTION,
       {IDYES, IDNO},
       IDYES},
      {"environment failure",
       [] {
         return VelMessageText(nullptr, "This facility is not available under Win32s",
                               TMessageKind::EnvironmentFailure);
       },
       "This facility is not available under Win32s",
       IDI_HAND,
       {IDOK},
       IDOK},
      {"information, argument with a percent sign",
       [] { return VelMessageBox(nullptr, IDS_DIALING, TMessageKind::Information, "9,%1"); },
       "Dialing 9,%1...\nPlease pick up the handset",
       IDI_ASTERISK,
       {IDOK},
       IDOK},
  };
  const DWORD thread = GetCurrentThreadId();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TBoxContent content;
    bool found = false;
    int result = 0;
    {
      TDriver driver([&] {
        HWND box = WaitForDialog(thread, "Vel");
        if (!box) return;
        // Tells a box that did not appear from one with the wrong content.
        found = true;
        content = ReadMessageBox(box);
        PressButton(box, c.Press);
      });
      result = c.Show();
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(content.Text, c.Text);
    // A system icon is shared and LoadIcon gives the same handle each time, so comparing handles
    // compares icons.
    EXPECT_EQ(content.Icon, LoadIconA(nullptr, c.Icon));
    EXPECT_EQ(Sorted(content.Buttons), Sorted(c.Buttons));
    EXPECT_EQ(result, c.Press);
  }
}

TEST(MessageWin32, SystemErrorTextIsTheSystemsDescription) {
  const std::string text = SystemErrorText(ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(text.empty());
  // The system ends its descriptions with a line break, which must have been removed.
  EXPECT_NE(text.back(), '\n');
  EXPECT_EQ(text.find("Error 2"), std::string::npos);
  // Bit 29 is set in this code, which Windows reserves for applications, so the system has no text
  // for it. The fallback gives the number in decimal: 0x2000FFFF is 536936447.
  EXPECT_EQ(SystemErrorText(0x2000FFFF), "Error 536936447");
}

// ---- Common file dialogs

TEST(FileDialogWin32, FilterListsAndTheirExtensions) {
  // Each bar becomes a zero and one more zero ends the list. The length is given because the
  // literal would otherwise stop at its first zero: 10 + 6 + 10 + 4 + 1 makes 31. The second
  // filter lacks the closing bar and must end the same way.
  EXPECT_EQ(SystemFilterList("Vel Files|*.vel|All Files|*.*|"),
            std::string("Vel Files\0*.vel\0All Files\0*.*\0\0", 31));
  EXPECT_EQ(SystemFilterList("Text|*.txt"), std::string("Text\0*.txt\0\0", 12));

  const std::string filter = "Vel Files|*.vel|Text|*.txt;*.text|All Files|*.*|Odd|notes.*|";
  struct Case {
    int Index;
    std::string Extension;
  };
  // The index counts from 1. Of two patterns the first one's extension is taken, a wildcard
  // extension gives none, and 5 and 0 lie outside the four entries.
  const std::vector<Case> cases = {{1, "vel"}, {2, "txt"}, {3, ""}, {4, ""}, {5, ""}, {0, ""}};
  for (const auto& c : cases) EXPECT_EQ(PatternExtension(filter, c.Index), c.Extension) << c.Index;
}

namespace {

// The test directory may be given as a relative path, while the dialogs return full ones.
std::string FullPath(const std::string& path) {
  char full[MAX_PATH] = {};
  GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr);
  return full;
}

// Windows file names do not differ by case. The invariant locale keeps the comparison independent
// of the user's language.
bool SamePath(std::string a, std::string b) {
  return CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, a.c_str(), -1, b.c_str(), -1) ==
         CSTR_EQUAL;
}

void SetFileName(HWND dialog, const char* name) {
  // The system's dialog has a combo box for the name, Wine's an edit.
  HWND field = GetDlgItem(dialog, cmb13);
  if (!field) field = GetDlgItem(dialog, edt1);
  SetWindowTextA(field, name);
}

}  // namespace

TEST(FileDialogWin32, OpenReturnsThePathTypeAndReadOnlyChoice) {
  TestDir dir("filedialog-open");
  WriteBytes(dir.File("notes.vel"), "x");
  WriteBytes(dir.File("notes.txt"), "x");
  TOpenSaveData data;
  data.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
  data.Filter = "Vel Files|*.vel|Text Files|*.txt|";
  // Counts from 1, so the text files are preselected and notes.vel is not the type on show.
  data.FilterIndex = 2;
  data.InitialDir = FullPath(dir.Path());
  data.DefaultExt = "txt";
  data.Title = "Open a note file";

  const DWORD thread = GetCurrentThreadId();
  bool readOnlyShown = false;
  int result = 0;
  {
    TDriver driver([&] {
      HWND dialog = WaitForDialog(thread, "Open a note file");
      if (!dialog) return;
      // The window can be visible while the system's dialog is still setting itself up, so the
      // script waits before it touches the controls.
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      // chx1 is the read-only check box; it is shown because the flags leave out OFN_HIDEREADONLY.
      readOnlyShown = IsWindowVisible(GetDlgItem(dialog, chx1)) != FALSE;
      CheckDlgButton(dialog, chx1, BST_CHECKED);
      // A bare name, which the dialog must complete with the initial directory.
      SetFileName(dialog, "notes.txt");
      PressButton(dialog, IDOK);
    });
    TFileOpenDialog dialog(nullptr, data);
    result = dialog.Execute();
  }
  EXPECT_TRUE(readOnlyShown);
  ASSERT_EQ(result, IDOK);
  EXPECT_TRUE(SamePath(data.FileName, FullPath(dir.File("notes.txt")))) << data.FileName;
  EXPECT_EQ(data.FilterIndex, 2);
  EXPECT_TRUE(data.ReadOnly);
  EXPECT_EQ(data.Error, 0u);
}

TEST(FileDialogWin32, CancelAndTheHiddenReadOnlyBox) {
  TestDir dir("filedialog-cancel");
  TOpenSaveData data;
  data.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
  data.Filter = "Vel Files|*.vel|";
  data.InitialDir = FullPath(dir.Path());
  data.FileName = "keep.vel";
  data.Title = "Open hidden";
  const DWORD thread = GetCurrentThreadId();
  // readOnlyShown starts as true, so the check fails unless the script really looked.
  bool found = false, readOnlyShown = true;
  int result = 0;
  {
    TDriver driver([&] {
      HWND dialog = WaitForDialog(thread, "Open hidden");
      if (!dialog) return;
      found = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      HWND readOnly = GetDlgItem(dialog, chx1);
      // A box that is missing counts as hidden, too.
      readOnlyShown = readOnly && IsWindowVisible(readOnly);
      PressButton(dialog, IDCANCEL);
    });
    TFileOpenDialog dialog(nullptr, data);
    result = dialog.Execute();
  }
  EXPECT_TRUE(found);
  EXPECT_FALSE(readOnlyShown);
  EXPECT_EQ(result, IDCANCEL);
  // A cancelled dialog and a failed one both come back without a file; an error of 0 marks the
  // cancel.
  EXPECT_EQ(data.Error, 0u);
  EXPECT_EQ(data.FileName, "keep.vel");
}

// Picking another file type changes the extension a bare name gets.
TEST(FileDialogWin32, SaveTakesTheDefaultExtensionOfThePickedType) {
  TestDir dir("filedialog-save");
  TOpenSaveData data;
  data.Flags = OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY;
  data.Filter = "Vel Files|*.vel|CSV Data|*.csv|Text Files|*.txt|";
  // One extension for each type in Filter, in the same order.
  data.DefaultExts = {"vel", "csv", "txt"};
  data.FilterIndex = 1;
  data.DefaultExt = "vel";
  data.InitialDir = FullPath(dir.Path());
  data.Title = "Save a note file";
  const DWORD thread = GetCurrentThreadId();
  int result = 0;
  {
    TDriver driver([&] {
      HWND dialog = WaitForDialog(thread, "Save a note file");
      if (!dialog) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      HWND types = GetDlgItem(dialog, cmb1);
      // The list counts from 0, so entry 2 is the third type, which comes back as FilterIndex 3.
      // Setting the selection by message sends no notification, so the ones a user's pick would
      // cause follow by hand.
      SendMessageA(types, CB_SETCURSEL, 2, 0);
      // What the list sends when the user picks an entry (Wine listens to the second).
      for (WORD notification : {CBN_SELCHANGE, CBN_SELENDOK})
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(cmb1, notification),
                     reinterpret_cast<LPARAM>(types));
      // Has no extension, so the result shows which default was added: txt for the picked type,
      // not the vel set at the start.
      SetFileName(dialog, "report");
      PressButton(dialog, IDOK);
    });
    TFileSaveDialog dialog(nullptr, data);
    result = dialog.Execute();
  }
  ASSERT_EQ(result, IDOK);
  EXPECT_EQ(data.FilterIndex, 3);
  EXPECT_EQ(data.DefaultExt, "txt");
  EXPECT_TRUE(SamePath(data.FileName, FullPath(dir.File("report.txt")))) << data.FileName;
}
