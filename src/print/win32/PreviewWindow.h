// PreviewWindow: the print preview. A frame of its own that takes the main
// window's place on the screen while it lasts: the pages of a printout, one
// or two side by side, fitted to the window's height or zoomed to its width,
// with paging by buttons and keys and the page numbers shown in the tool
// bar's text field. The pages are drawn by the printout itself on a
// metafile of the printer's device (TPreviewPage), as they will print.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "platform/win32/Frame.h"
#include "platform/win32/PreviewPage.h"
#include "print/PreviewLayout.h"

class TControlBar;
class TPrinter;
class TPrintout;

class PreviewWindow : public TDecoratedFrame {
public:
  // parent: the main window; the preview is owned by it and takes its place
  // and show state. The printout is the preview's; the printer is not.
  PreviewWindow(TWindow* parent, TPrinter& printer, std::unique_ptr<TPrintout> printout,
                const std::string& title);
  ~PreviewWindow() override;

  // False when no device context could be made for the printer: there is
  // nothing to preview on.
  bool HasDevice() const { return PrinterDc != nullptr; }

  // Shows the preview where the main window was, hides the main window and
  // runs the application's modal loop until End Preview or the close box;
  // then puts the main window back where the preview was last, maximised
  // when the preview was. False when the preview window could not be made.
  bool Run();

  // Print: the preview does not print itself. The target (the application)
  // carries it out and answers its enabling; none greys it.
  void SetPrintTarget(TCommandTarget* target) { PrintTarget = target; }

  bool EvCommand(unsigned id) override;
  bool EvCommandEnable(TCommandEnabler& enabler) override;

  const TPreviewPaging& GetPaging() const { return Paging; }
  bool IsZoomed() const { return Zoomed; }
  int GetZoomRange() const { return ZoomRange; }

protected:
  const char* GetClassName() const override { return "VelPreviewFrame"; }
  void SetupWindow() override;
  // The close box ends the preview as End Preview does.
  bool EvClose() override;
  // Where the preview is, the main window comes back.
  bool EvMove(int x, int y) override;
  bool EvSize(unsigned sizeType, int width, int height) override;

private:
  // The grey area that holds the pages, with the scroll bar of the zoomed page.
  class TClient : public TWindow {
  public:
    explicit TClient(PreviewWindow& preview);

  protected:
    const char* GetClassName() const override { return "VelPreviewClient"; }
    void GetWindowClass(WNDCLASSA& windowClass) const override;
    bool EvSize(unsigned sizeType, int width, int height) override;
    bool EvEraseBkgnd(HDC dc) override;  // around the pages, in the program's colours
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

  private:
    PreviewWindow& Preview;
  };

  void CmPrevious();
  void CmNext();
  void CmOnePage();
  void CmTwoPage();
  void CmZoomIn();
  void CmZoomOut();
  void CmEnd();
  // The zoomed page's height in scroll units for a frame this wide, and
  // that range for the frame as it is now.
  int ZoomRangeAt(int frameWidth) const;
  void UpdateZoomRange();
  // The scroll bar's range and position, and the page windows' places.
  void SetScrollRange(int range);
  void Scroll(int request, int thumb);
  void LayoutPages();
  // The page windows show the paging's pages.
  void ShowPages();
  void UpdatePageText();
  void RememberPlacement();

  TPrinter& Printer;
  HDC PrinterDc = nullptr;
  SIZE PrintExtent{0, 0};
  std::unique_ptr<TPrintout> Printout;
  TClient Client;
  TControlBar* ToolBar = nullptr;
  std::unique_ptr<TPreviewPage> FirstPage;
  std::unique_ptr<TPreviewPage> SecondPage;
  TPreviewPaging Paging;
  TCommandTarget* PrintTarget = nullptr;
  int ZoomRange = 0;
  int ScrollPos = 0;  // in scroll units
  bool Zoomed = false;
};
