// The Page Setup dialog on the program's own resource: what it shows, what
// OK refuses with which message, and what it stores.
#include "print/win32/PageSetupDlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "FontChooserWatch.h"
#include "PrintTestSupport.h"
#include "ProgramResources.h"
#include "SavedSettings.h"
#include "config/UserConfig.h"
#include "print/Distance.h"
#include "print/win32/VelPrinter.h"
#include "resources/resource.h"

namespace {

// Returns at most 127 characters, and an empty string when the control is missing or empty.
std::string ItemText(HWND dialog, int id) {
  char text[128] = "";
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

// Replaces the whole text at once. An edit control's length limit holds back typing but not text
// set this way.
void Type(HWND dialog, int id, const std::string& text) {
  SetDlgItemTextA(dialog, id, text.c_str());
}

// Plays the user inside the dialog's modal loop: each time the dialog is up
// with no message over it, the next step runs and presses the button it
// answers. Message boxes are noted and closed with OK.
struct TScript {
  // Each step gets the dialog, may fill in fields, and returns the id of the button to press, such
  // as IDOK or IDCANCEL.
  std::vector<std::function<int(HWND dialog)>> Steps;
  // Index of the step to run next; after the dialog closes it tells how many steps have run.
  size_t Next = 0;
  HWND Waiting = nullptr;  // the dialog a pressed button has not reached yet
  std::vector<std::string> Messages;
  std::string ChosenFace;  // what the font chooser took, at 14 points
  bool KeepFont = false;   // the chooser is confirmed as it opened
  std::string ShownSize;   // the size the chooser opened at
};

// A timer callback has no parameter for context, so the running script is reached through this
// pointer. Edit sets it, and it is null outside that call.
TScript* Script = nullptr;

// The font chooser's face and size boxes (cmb1, cmb3).
constexpr int FaceNames = 0x0470;
constexpr int FontSizes = 0x0472;

// Looks at one window of the thread. TRUE moves on to the next window; FALSE ends the enumeration,
// so each timer tick acts on one window at most.
BOOL CALLBACK PlayWindow(HWND window, LPARAM) {
  char className[64] = "";
  GetClassNameA(window, className, sizeof className);
  // #32770 is the window class of system dialogs, shared by the page setup dialog, the font
  // chooser and message boxes. They are told apart by their controls below.
  if (!IsWindowVisible(window) || std::string(className) != "#32770") return TRUE;
  if (GetDlgItem(window, FaceNames) && GetDlgItem(window, FontSizes)) {
    // The font chooser: the face it shows, at another size.
    Script->ChosenFace = ItemText(window, FaceNames);
    Script->ShownSize = ItemText(window, FontSizes);
    if (Script->KeepFont) {
      // Posted, so the timer callback returns before the chooser starts to close.
      PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      return FALSE;
    }
    // As a click in the size list makes it.
    HWND sizes = GetDlgItem(window, FontSizes);
    // Starting from -1 searches the list from its top, and the exact match keeps "14" from finding
    // a longer entry.
    const LRESULT item = SendMessageA(sizes, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                      reinterpret_cast<LPARAM>("14"));
    // Selecting by message does not make the combo box notify its parent, so the CBN_SELCHANGE a
    // user's click would cause is sent by hand next.
    SendMessageA(sizes, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(FontSizes, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(sizes));
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  } else if (GetDlgItem(window, IDC_HEADER)) {
    if (!IsWindowEnabled(window)) return TRUE;  // a message box is over it
    // After the last step a tick can still come before the dialog has closed; it must not read
    // past the end of Steps.
    if (Script->Next >= Script->Steps.size()) return FALSE;
    // Next moves on before the step runs. A step that opens the font chooser stays inside this
    // call while further ticks arrive, and those must not start the same step again.
    const int button = Script->Steps[Script->Next++](window);
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(window, button)));
  } else {
    char text[256] = "";
    // In a message box, control 0xFFFF holds the message text.
    GetDlgItemTextA(window, 0xFFFF, text, sizeof text);
    Script->Messages.push_back(text);
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  }
  return FALSE;
}

// Called from whichever modal loop is dispatching messages on this thread, which is how the script
// goes on while EditPageSetup blocks.
void CALLBACK PlayTimer(HWND, UINT, UINT_PTR, DWORD) {
  if (Script) EnumThreadWindows(GetCurrentThreadId(), PlayWindow, 0);
}

class PageSetupDialogTest : public SettingsTest {
protected:
  void SetUp() override {
    ASSERT_TRUE(Resources.Loaded()) << ProgramPath() << " cannot be loaded";
    // The expected texts are in inches, so the unit is fixed here and the previous one is put back
    // in TearDown.
    SavedUnit = UDistance::SetDefaultUnit(InchesUnit);
  }
  void TearDown() override { UDistance::SetDefaultUnit(SavedUnit); }

  // Runs the dialog under the script and returns what EditPageSetup answers: true after OK, false
  // after Cancel. The script is used by pointer and must outlive the call.
  bool Edit(TScript& script, const TPrinter* printer = nullptr) {
    Script = &script;
    // A timer without a window gets an id of its own, which KillTimer needs. It has to be started
    // first, because the next call returns only when the dialog has closed.
    const UINT_PTR timer = SetTimer(nullptr, 0, 30, PlayTimer);
    const bool result = EditPageSetup(nullptr, printer);
    KillTimer(nullptr, timer);
    Script = nullptr;
    return result;
  }

  ProgramResources Resources;
  int SavedUnit = 0;
};

}  // namespace

TEST_F(PageSetupDialogTest, ShowsTheSettingsInTheDefaultUnitAndCancelKeepsThem) {
  // Longer than the field's limit of 39, to show that the display is cut while the stored text is
  // not.
  PrinterConfig.Header = std::string(50, 'h');
  // Distances are kept in twips, 1440 to the inch, so 360 is shown as .25in.
  PrinterConfig.Gutter = 360;
  PrinterConfig.Columns = 2;
  PrinterConfig.OneNotePerPage = true;
  std::vector<std::string> shown;
  std::vector<LRESULT> limits;
  bool helpEnabled = true;
  TScript script;
  script.Steps.push_back([&](HWND dialog) {
    // The order of the ids is the order of the expected texts and limits below.
    for (int id : {IDC_HEADER, IDC_FOOTER, IDC_MARGIN_LEFT, IDC_MARGIN_TOP, IDC_MARGIN_RIGHT,
                   IDC_MARGIN_BOTTOM, IDC_COLUMNS, IDC_GUTTER, IDC_PRINT_TAB}) {
      shown.push_back(ItemText(dialog, id));
      limits.push_back(SendDlgItemMessageA(dialog, id, EM_GETLIMITTEXT, 0, 0));
    }
    shown.push_back(IsDlgButtonChecked(dialog, IDC_ONE_NOTE_PER_PAGE) ? "ticked" : "not ticked");
    helpEnabled = IsWindowEnabled(GetDlgItem(dialog, IDHELP)) != FALSE;
    // Whatever is typed before Cancel is dropped.
    Type(dialog, IDC_FOOTER, "changed");
    Type(dialog, IDC_MARGIN_LEFT, "2in");
    Type(dialog, IDC_COLUMNS, "12");
    return IDCANCEL;
  });
  EXPECT_FALSE(Edit(script));
  EXPECT_EQ(shown, (std::vector<std::string>{std::string(39, 'h'), "&c&p", "1.00in", "1.00in",
                                             "1.00in", "1.00in", "2", ".25in", ".50in", "ticked"}));
  EXPECT_EQ(limits, (std::vector<LRESULT>{39, 39, 15, 15, 15, 15, 9, 15, 15}));
  EXPECT_FALSE(helpEnabled) << "no help desk in this test program";
  EXPECT_TRUE(script.Messages.empty());
  // All 50 characters are still there: the shortened text in the field was not written back.
  EXPECT_EQ(PrinterConfig.Header, std::string(50, 'h'));
  EXPECT_EQ(PrinterConfig.Footer, "&c&p");
  EXPECT_EQ(PrinterConfig.Margins.Left, 1440);
  EXPECT_EQ(PrinterConfig.Columns, 2);
}

TEST_F(PageSetupDialogTest, OkRefusesAFieldOutOfRangeWithItsMessageAndKeepsTheDialog) {
  struct TCase {
    int Field;
    const char* Text;
    const char* Message;
  };
  // The limits are 360 and 5760 twips, so 359tw and 5761tw in the table each miss by one. Text
  // that is no number gets the same message.
  const std::string distance = "Invalid measurement\nThe acceptable range is:\n.25in to 4.00in";
  const TCase cases[] = {
      {IDC_MARGIN_LEFT, "359tw", distance.c_str()},
      {IDC_MARGIN_BOTTOM, "4.01in", distance.c_str()},
      {IDC_GUTTER, "gutter", distance.c_str()},
      {IDC_PRINT_TAB, "5761tw", distance.c_str()},
      {IDC_COLUMNS, "13", "Value is not in the range 1 to 12."},
      {IDC_COLUMNS, "0", "Value is not in the range 1 to 12."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    int focused = 0;
    TScript script;
    script.Steps.push_back([&](HWND dialog) {
      // A valid change next to the bad one, to show that a refused OK does not store part of the
      // fields.
      Type(dialog, IDC_HEADER, "typed");
      Type(dialog, c.Field, c.Text);
      return IDOK;
    });
    // Runs once the message has been closed, because the dialog stays disabled while the message
    // is over it.
    script.Steps.push_back([&](HWND) {
      // GetFocus sees the dialog's focus because the step runs on the dialog's own thread.
      focused = GetDlgCtrlID(GetFocus());
      return IDCANCEL;
    });
    EXPECT_FALSE(Edit(script));
    EXPECT_EQ(script.Next, 2u) << "the dialog stayed open";
    EXPECT_EQ(script.Messages, std::vector<std::string>{c.Message});
    EXPECT_EQ(focused, c.Field);
    EXPECT_EQ(PrinterConfig.Header, "&c&f") << "nothing is stored";
  }
}

TEST_F(PageSetupDialogTest, OkStoresEveryField) {
  TScript script;
  script.Steps.push_back([](HWND dialog) {
    Type(dialog, IDC_HEADER, "&lLeft&rRight");
    Type(dialog, IDC_FOOTER, "Page &p");
    // One inch is 2.54 cm, or 1440 twips; 72pt and 1" further down come to the same.
    Type(dialog, IDC_MARGIN_LEFT, "2.54 cm");
    // The smallest distance accepted. The right margin of 4in, 5760 twips, is the largest, and 12
    // is the highest column count, so both ends of the ranges belong to them.
    Type(dialog, IDC_MARGIN_TOP, "360tw");
    Type(dialog, IDC_MARGIN_RIGHT, "4in");
    Type(dialog, IDC_MARGIN_BOTTOM, "72pt");
    Type(dialog, IDC_COLUMNS, "12");
    Type(dialog, IDC_GUTTER, "1\"");
    Type(dialog, IDC_PRINT_TAB, ".3");
    // A click toggles the box, so the result relies on it starting unticked.
    SendMessageA(GetDlgItem(dialog, IDC_ONE_NOTE_PER_PAGE), BM_CLICK, 0, 0);
    return IDOK;
  });
  EXPECT_TRUE(Edit(script));
  EXPECT_TRUE(script.Messages.empty());
  EXPECT_EQ(PrinterConfig.Header, "&lLeft&rRight");
  EXPECT_EQ(PrinterConfig.Footer, "Page &p");
  EXPECT_EQ(PrinterConfig.Margins, (URect{1440, 360, 5760, 1440}));
  EXPECT_EQ(PrinterConfig.Columns, 12);
  EXPECT_EQ(PrinterConfig.Gutter, 1440);
  EXPECT_EQ(PrinterConfig.PrintTabSize, 432);  // .3 in the default unit, inches
  EXPECT_TRUE(PrinterConfig.OneNotePerPage);
}

TEST_F(PageSetupDialogTest, AFontPickedStaysChosenWhenTheDialogIsCancelled) {
  TScript script;
  script.Steps.push_back([](HWND dialog) {
    // Returns only after the chooser has closed; the timer works the chooser in the meantime.
    // Cancel is then pressed in the page setup dialog itself.
    SendMessageA(GetDlgItem(dialog, IDC_TEXT_FONT), BM_CLICK, 0, 0);
    return IDCANCEL;
  });
  EXPECT_FALSE(Edit(script));
  ASSERT_FALSE(script.ChosenFace.empty()) << "no font chooser came up";
  EXPECT_EQ(PrinterConfig.TextFont.FaceName(), script.ChosenFace);
  // Font sizes are in twentieths of a point: 14 points times 20.
  EXPECT_EQ(PrinterConfig.TextFont.Size(), 280);
  EXPECT_EQ(PrinterConfig.TitleFont.ToText(), "Arial,240,B") << "only the text font changed";
  EXPECT_EQ(PrinterConfig.BorderFont.ToText(), "Arial,200,R");
}

// The chooser lists the printer's fonts but reads sizes at the screen's
// resolution: it opens at the print font's size in points, and OK without a
// change keeps the font as it was.
TEST_F(PageSetupDialogTest, EveryFontButtonOpensAtThePrintFontsSizeAndOkKeepsIt) {
  if (printtest::NoPrinterExpected()) GTEST_SKIP() << "no printer in this run";
  UPrinter printer;
  ASSERT_FALSE(printer.HasError());
  HDC printerDc = printer.GetData().CreateDC();
  ASSERT_NE(printerDc, nullptr);
  // The device context serves only to pick a face the printer can scale, and is deleted before any
  // dialog opens.
  const std::string face = TFontChooserWatch::SomeScalableFace(printerDc);
  DeleteDC(printerDc);
  ASSERT_FALSE(face.empty());
  const struct {
    int Button;
    // A pointer to the member, so one loop body can set and check whichever font the button
    // belongs to.
    UFont TPrinterConfig::*Font;
  } cases[] = {
      {IDC_TITLE_FONT, &TPrinterConfig::TitleFont},
      {IDC_TEXT_FONT, &TPrinterConfig::TextFont},
      {IDC_BORDER_FONT, &TPrinterConfig::BorderFont},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Button);
    PrinterConfig.*c.Font = UFont(face, 280, UFont::Bold);
    TScript script;
    // The chooser gets OK without a new size, so a changed font could only come from converting
    // the size on the way in or out.
    script.KeepFont = true;
    script.Steps.push_back([&](HWND dialog) {
      SendMessageA(GetDlgItem(dialog, c.Button), BM_CLICK, 0, 0);
      return IDCANCEL;
    });
    EXPECT_FALSE(Edit(script, &printer));
    EXPECT_EQ(script.ChosenFace, face);
    // 280 twentieths of a point are 14 points, whatever the printer's resolution.
    EXPECT_EQ(script.ShownSize, "14");
    EXPECT_EQ((PrinterConfig.*c.Font).ToText(), face + ",280,B");
  }
}
