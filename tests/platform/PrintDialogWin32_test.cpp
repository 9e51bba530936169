// The system's Print dialog over the printer's data, confirmed and cancelled
// by a presser from inside its modal loop.
#include "platform/win32/PrintDialog.h"

#include <commdlg.h>
#include <dlgs.h>

#include <gtest/gtest.h>

#include "PrintTestSupport.h"
#include "platform/win32/Printer.h"

using namespace printtest;

namespace {

// Refuses the first OK, as a dialog with a field to correct would.
class TCheckingDialog : public TPrintDialog {
public:
  using TPrintDialog::TPrintDialog;
  int OkPresses = 0;
  bool SawPrinterName = false;

protected:
  bool CmOk(HWND dialog) override {
    ++OkPresses;
    char name[64] = {};
    // The printer list of the system's dialog.
    SawPrinterName =
        GetDlgItemTextA(dialog, cmb4, name, sizeof name) > 0 && std::string(name) == "PDF";
    return OkPresses > 1;
  }
};

class PrintDialogTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (NoPrinterExpected()) GTEST_SKIP() << "no printer in this run";
    ASSERT_FALSE(Printer.HasError());
  }
  TPrinter Printer;
};

}  // namespace

TEST_F(PrintDialogTest, OkGivesADeviceContextForTheChosenPrinter) {
  TPrintDialogData& data = Printer.GetData();
  data.Flags = PD_NOSELECTION | PD_NOPAGENUMS;
  TCheckingDialog dialog(nullptr, data);
  {
    TDialogPresser ok(IDOK);
    ASSERT_TRUE(dialog.Execute());
  }
  EXPECT_EQ(dialog.OkPresses, 2);
  EXPECT_TRUE(dialog.SawPrinterName);
  EXPECT_EQ(data.Error, 0u);
  EXPECT_EQ(data.DeviceName(), "PDF");
  EXPECT_GE(data.Copies, 1);
  EXPECT_EQ(data.Flags & (PD_RETURNDC | PD_ENABLEPRINTHOOK), 0u);
  HDC dc = dialog.TakeDC();
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
  DeleteDC(dc);
  EXPECT_EQ(dialog.TakeDC(), nullptr);
}

TEST_F(PrintDialogTest, CancelLeavesThePrinterAndGivesNoError) {
  TPrintDialogData& data = Printer.GetData();
  data.Flags = PD_NOSELECTION | PD_NOPAGENUMS;
  TCheckingDialog dialog(nullptr, data);
  {
    TDialogPresser cancel(IDCANCEL);
    EXPECT_FALSE(dialog.Execute());
  }
  EXPECT_EQ(dialog.OkPresses, 0);
  EXPECT_EQ(data.Error, 0u);
  EXPECT_EQ(dialog.TakeDC(), nullptr);
  EXPECT_EQ(data.DeviceName(), "PDF");
}
