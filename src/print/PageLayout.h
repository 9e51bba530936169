// The printed pages of a document: its notes, each a title in the title
// style and a text in the text style, laid out in one to twelve newspaper
// columns per page between a header and a footer line. Pagination is lazy:
// rendering page k records where page k + 1 starts, so a page is known to
// exist only once the page before it has been rendered, and rendering any
// known page costs the same whatever its number.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "config/Rect.h"
#include "print/BorderText.h"
#include "print/ParaStyle.h"
#include "print/PrintDevice.h"
#include "print/TextLayout.h"

class TVelDocument;
class TVelNote;
struct TPrinterConfig;

// The device as the layout sees it: the printable area in pixels, its
// top-left corner the origin, and the resolution.
struct TDeviceMetrics {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int32_t PixelsPerInchX = 0;
  std::int32_t PixelsPerInchY = 0;
};

// Where the user is in the document: the current note (-1: none) and the
// selection of its editor, [SelStart, SelEnd).
struct TPrintFocus {
  std::int32_t CurrentNote = -1;
  std::int32_t SelStart = 0;
  std::int32_t SelEnd = 0;
};

// The ranges the Print dialog offers.
enum class TPrintRange { All, Selection, CurrentNote, TitlesOnly };
// The range confirmed in the Print dialog: the run-time fields start again
// from nothing, and the range stays for later printouts and previews.
void ChoosePrintRange(TPrinterConfig& config, TPrintRange range);

// Fixes the print range of a run in the configuration's run-time fields:
// the current note, the per-note page break from the One-note-per-page
// setting, and the flags that the chosen range implies.
void FixPrintRange(TPrinterConfig& config, const TPrintFocus& focus);

class TPageLayout {
public:
  enum TState : std::int32_t {
    StateStartNote = 0,   // about to begin a note
    StateTitle = 1,       // printing (or resuming) the note's title
    StateAfterTitle = 2,  // title finished, deciding whether the text follows
    StateText = 3,        // printing (or resuming) the note's text
    StateNextNote = 4,    // note finished, moving to the next one
    StateDone = 5,        // nothing more to print
  };

  // Where a page starts; {StateDone, -1, -1} past the last page.
  struct TPage {
    std::int32_t State;
    std::int32_t Note;
    std::int32_t Offset;  // within the title (StateTitle) or text (StateText)
  };

  static constexpr int MaxColumns = 12;

  // The header and footer templates are split here; the rest of the
  // settings are read by Setup. Neither the document nor the device is owned.
  TPageLayout(const TVelDocument& document, TUPrintDevice& device, const std::string& header,
              const std::string& footer);
  ~TPageLayout();
  TPageLayout(const TPageLayout&) = delete;
  TPageLayout& operator=(const TPageLayout&) = delete;

  // Reads the layout settings and the print range (after FixPrintRange) from
  // the configuration, converts them for the device and measures the three
  // styles. False, with nothing to print, when a column would be narrower
  // or the text area lower than an inch. The configuration's fonts must
  // outlive the layout.
  bool Setup(TPrinterConfig& config, const TDeviceMetrics& metrics, const TBorderFields& fields);
  bool AreaValid() const { return Valid; }

  // Before a run of pages.
  void BeginPrinting();
  // Page 1 up to the first page not yet rendered; that one too unless the
  // document ended before it.
  bool HasPage(int page) const;
  // Draws a known page through the device (nothing before a valid Setup)
  // and, for the last known page, records where the next one starts.
  void PrintPage(int page);
  // Gives the device its own font back.
  void EndPrinting();

  int PagesKnown() const { return static_cast<int>(PageStarts.size()); }
  const std::vector<TPage>& GetPageStarts() const { return PageStarts; }
  int Columns() const { return ColumnCount; }
  const URect& ColumnRect(int column) const { return ColumnRects[column]; }
  const TUParaStyle* TitleStyle() const { return Title.get(); }
  const TUParaStyle* TextStyle() const { return Text.get(); }
  const TUParaStyle* BorderStyle() const { return Border.get(); }
  std::uint16_t RangeFlags() const { return Flags; }

private:
  void ResetPages();
  void AddPage(int page, const TPage& start);
  const TVelNote* NoteAt(std::int32_t index) const;
  void PrintBorders(int page);
  void PrintBorderLine(const TBorderParts& parts, std::int32_t y, int page);
  void PrintColumn(URect rect, TPage& at);
  bool PrintTitle(URect& rect, const TVelNote& note, TPage& at);
  bool PrintNoteText(URect& rect, const TVelNote& note, TPage& at);

  const TVelDocument& Document;
  TUPrintDevice& Device;
  TTextLayout Layout;
  TBorderParts HeaderParts;
  TBorderParts FooterParts;
  TBorderFields Fields;
  std::unique_ptr<TUParaStyle> Title;
  std::unique_ptr<TUParaStyle> Text;
  std::unique_ptr<TUParaStyle> Border;
  std::vector<TPage> PageStarts;
  URect ColumnRects[MaxColumns];
  int ColumnCount = 1;
  TDeviceMetrics Metrics;
  URect Margins;  // device units
  // The print range as fixed at setup, so that a later Print dialog does
  // not change the pages of a printout already laid out.
  std::uint16_t Flags = 0;
  std::int32_t CurrentNote = 0;
  std::int32_t SelStart = 0;
  std::int32_t SelEnd = 0;
  bool Valid = false;
  bool ColumnFull = false;
  bool PageBreak = false;
  bool EndOfDoc = false;
};
