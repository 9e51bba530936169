// TPrintout: what a print job or a preview page asks of the thing being
// printed. The print loop (TPrinter::Print) and the preview page
// (TPreviewPage) call these operations in this order: SetPrintParams with
// the device context and its printable size, GetDialogInfo (print loop only),
// BeginPrinting, BeginDocument, HasPage and PrintPage for pages 1, 2, ... ,
// EndDocument, EndPrinting.
#pragma once

#include <windows.h>

#include <string>

// What PrintPage and BeginDocument are asked to draw.
enum : unsigned {
  PrintGraphics = 1,
  PrintTextOnly = 2,
  PrintBoth = PrintGraphics | PrintTextOnly,
};

class TPrintout {
public:
  explicit TPrintout(std::string title) : Title(std::move(title)) {}
  virtual ~TPrintout() = default;
  TPrintout(const TPrintout&) = delete;
  TPrintout& operator=(const TPrintout&) = delete;

  // The device context stays in use until EndPrinting; a later call
  // replaces it. pageSize: the printable area in device pixels.
  virtual void SetPrintParams(HDC dc, SIZE pageSize) {
    Dc = dc;
    PageSize = pageSize;
  }
  // The pages the Print dialog offers (0 and 0: no page numbers) and whether
  // it offers a selection (a non-zero range).
  virtual void GetDialogInfo(int& minPage, int& maxPage, int& selFromPage, int& selToPage) {
    minPage = maxPage = 1;
    selFromPage = selToPage = 0;
  }
  virtual void BeginPrinting() {}
  virtual void BeginDocument(int /*startPage*/, int /*endPage*/, unsigned /*flags*/) {}
  // Pages are asked for in order from 1; the first false ends the job.
  virtual bool HasPage(int page) { return page == 1; }
  // band: the part of the page wanted, in device pixels.
  virtual void PrintPage(int page, const RECT& band, unsigned flags) = 0;
  virtual void EndDocument() {}
  virtual void EndPrinting() { Dc = nullptr; }

  // The print job's name.
  const std::string& GetTitle() const { return Title; }
  HDC GetDC() const { return Dc; }
  SIZE GetPageSize() const { return PageSize; }

private:
  std::string Title;
  HDC Dc = nullptr;
  SIZE PageSize{0, 0};
};
