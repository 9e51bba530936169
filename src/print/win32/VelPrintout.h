// TVelPrintout: a document's notes as printed pages, for the print loop and
// the preview alike; both draw through the one PrintPage. The layout is the
// portable TPageLayout on the GDI device; this class adds the device
// context's set-up around it, the locale's date and time, and the reports.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "platform/win32/Printout.h"
#include "print/PageLayout.h"
#include "print/win32/GdiPrintDevice.h"

class TVelDocument;

class TVelPrintout : public TPrintout {
public:
  using TPage = TPageLayout::TPage;
  // Where the user is in the document (the view's current note and its
  // editor's selection); asked at set-up and for the Print dialog.
  using TFocusSource = std::function<TPrintFocus()>;
  // Shows a string-table message; the default is the program's message box.
  using TMessageSink = std::function<void(unsigned stringId)>;

  // The header and footer settings are read now, the rest at set-up.
  TVelPrintout(const std::string& title, const TVelDocument& document,
               TFocusSource focus = TFocusSource());
  ~TVelPrintout() override;

  void SetMessageSink(TMessageSink sink) { Messages = std::move(sink); }

  // The first call sets the layout up for the device: the print range, the
  // margins and columns, the styles, the date and time; "Print area too
  // small" is reported then. Later calls only change the device context.
  void SetPrintParams(HDC dc, SIZE pageSize) override;
  // No page numbers; a selection when the editor has one.
  void GetDialogInfo(int& minPage, int& maxPage, int& selFromPage, int& selToPage) override;
  void BeginPrinting() override;
  bool HasPage(int page) override;
  void PrintPage(int page, const RECT& band, unsigned flags) override;
  void EndPrinting() override;

  const TPageLayout& GetLayout() const { return Layout; }

private:
  const TVelDocument& Document;
  TFocusSource Focus;
  TMessageSink Messages;
  TGdiPrintDevice Device;
  TPageLayout Layout;
  bool ParamsSet = false;
};
