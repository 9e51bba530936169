/*
 * Lays notes out in columns and pages while printing them, without knowing the page count
 * beforehand. ChoosePrintRange and FixPrintRange settle the flags, Setup turns twips into device
 * pixels and records where page 1 starts, and PrintPage runs a state machine over the notes,
 * column by column. Where the last known page stops is recorded as the start of the next, so a new
 * page can be printed only after the one before it, while a known page can be repeated from its
 * record. A failed Setup leaves no records, so nothing prints.
 */
#include "print/PageLayout.h"

#include <algorithm>

#include "config/UserConfig.h"
#include "model/VelDocument.h"

namespace {

// Indents and paragraph spacing of the three styles, in twips: left, space
// before, right, space after.
constexpr URect TitleParams{0, 360, 0, 180};
constexpr URect TextParams{0, 0, 0, 0};
constexpr URect BorderParams{0, 180, 0, 180};

constexpr std::int32_t TwipsPerInch = 1440;

// The product is formed in 64 bits because a long distance at a high resolution can pass the
// 32-bit range. The division drops fractions: 180 twips at 600 pixels per inch give 75.
std::int32_t ToDevice(std::int32_t twips, std::int32_t pixelsPerInch) {
  return static_cast<std::int32_t>(static_cast<std::int64_t>(twips) * pixelsPerInch / TwipsPerInch);
}

std::int32_t Length(const std::string& text) {
  return static_cast<std::int32_t>(text.size());
}

}  // namespace

// Overwrites all the flags and clears the note and selection, so it must run before FixPrintRange,
// which fills them in from the focus.
void ChoosePrintRange(TPrinterConfig& config, TPrintRange range) {
  config.PrintCurrentNote = 0;
  config.PrintSelStart = 0;
  config.PrintSelEnd = 0;
  switch (range) {
    case TPrintRange::All:
      config.PrintRangeFlags = 0;
      break;
    case TPrintRange::Selection:
      config.PrintRangeFlags = PrintSelectionOnly;
      break;
    case TPrintRange::CurrentNote:
      config.PrintRangeFlags = PrintCurrentNoteOnly;
      break;
    case TPrintRange::TitlesOnly:
      config.PrintRangeFlags = PrintTitlesOnly;
      break;
  }
}

void FixPrintRange(TPrinterConfig& config, const TPrintFocus& focus) {
  std::uint16_t& flags = config.PrintRangeFlags;
  config.PrintCurrentNote = focus.CurrentNote;
  if (config.OneNotePerPage)
    flags |= PrintBreakPerNote;
  else
    flags &= ~PrintBreakPerNote;
  // This test must come before the selection test, which sets PrintCurrentNoteOnly itself. For the
  // same reason the flags must be chosen afresh before another call: with both flags set, the
  // selection would be dropped here.
  if (flags & PrintCurrentNoteOnly)
    flags &= ~(PrintTitlesOnly | PrintSelectionOnly | PrintBreakPerNote);
  if (flags & PrintSelectionOnly) {
    // A selection lies within one note, so it prints as the current note without its title,
    // limited to the selected offsets.
    flags |= PrintNoTitles | PrintCurrentNoteOnly;
    flags &= ~(PrintTitlesOnly | PrintBreakPerNote);
    config.PrintSelStart = focus.SelStart;
    config.PrintSelEnd = focus.SelEnd;
  }
  // PrintNoTitles has to go, or neither titles nor text would print; without page breaks the
  // titles run on as a list.
  if (flags & PrintTitlesOnly) flags &= ~(PrintNoTitles | PrintBreakPerNote);
}

TPageLayout::TPageLayout(const TVelDocument& document, TUPrintDevice& device,
                         const std::string& header, const std::string& footer)
    : Document(document),
      Device(device),
      Layout(device),
      HeaderParts(SplitBorderText(header)),
      FooterParts(SplitBorderText(footer)) {}

TPageLayout::~TPageLayout() {
  // The layout lets go of the selected style before the members that own the styles are destroyed.
  Layout.SelectStyle(nullptr);
}

bool TPageLayout::Setup(TPrinterConfig& config, const TDeviceMetrics& metrics,
                        const TBorderFields& fields) {
  Flags = config.PrintRangeFlags;
  CurrentNote = config.PrintCurrentNote;
  SelStart = config.PrintSelStart;
  SelEnd = config.PrintSelEnd;
  Metrics = metrics;
  Fields = fields;

  const std::int32_t dpiX = metrics.PixelsPerInchX;
  const std::int32_t dpiY = metrics.PixelsPerInchY;
  const std::int32_t gutter = ToDevice(config.Gutter, dpiX);
  Margins = URect{ToDevice(config.Margins.Left, dpiX), ToDevice(config.Margins.Top, dpiY),
                  ToDevice(config.Margins.Right, dpiX), ToDevice(config.Margins.Bottom, dpiY)};
  // Only a hand-edited setting can be outside; the rectangles are for twelve.
  ColumnCount = std::clamp<int>(config.Columns, 1, MaxColumns);
  // There is one gutter fewer than there are columns. With a width of 5100, side margins of 600,
  // two columns and a gutter of 300, each column gets (5100 - 1200 - 300) / 2 = 1800; they start
  // at 600 and 2700.
  const std::int32_t columnWidth =
      (metrics.Width - Margins.Left - Margins.Right - (ColumnCount - 1) * gutter) / ColumnCount;
  const std::int32_t printHeight = metrics.Height - Margins.Top - Margins.Bottom;
  // Deselected here because the styles are replaced further down, which destroys the old ones.
  Layout.SelectStyle(nullptr);
  PageStarts.clear();
  // A column must be at least one inch wide and one inch high.
  Valid = columnWidth >= dpiX && printHeight >= dpiY;
  if (!Valid) return false;

  for (int i = 0; i < ColumnCount; ++i) {
    URect& column = ColumnRects[i];
    column.Left = Margins.Left + i * (columnWidth + gutter);
    column.Top = Margins.Top;
    column.Right = column.Left + columnWidth;
    column.Bottom = metrics.Height - Margins.Bottom;
  }
  auto params = [dpiX, dpiY](const URect& twips) {
    return URect{ToDevice(twips.Left, dpiX), ToDevice(twips.Top, dpiY), ToDevice(twips.Right, dpiX),
                 ToDevice(twips.Bottom, dpiY)};
  };
  Title = std::make_unique<TUParaStyle>("Title", config.TitleFont, params(TitleParams), Device);
  Text = std::make_unique<TUParaStyle>("Text", config.TextFont, params(TextParams), Device);
  Border = std::make_unique<TUParaStyle>("Border", config.BorderFont, params(BorderParams), Device);
  Layout.SetTabWidth(ToDevice(config.PrintTabSize, dpiX));
  Layout.SetAreaTop(Margins.Top);
  EndOfDoc = false;
  ResetPages();
  return true;
}

void TPageLayout::ResetPages() {
  PageStarts.clear();
  PageStarts.reserve(20);
  if (Flags & PrintSelectionOnly)
    AddPage(1, TPage{StateStartNote, CurrentNote, SelStart});
  else if (Flags & PrintCurrentNoteOnly)
    AddPage(1, TPage{StateStartNote, CurrentNote, 0});
  else
    AddPage(1, TPage{StateStartNote, 0, 0});
}

void TPageLayout::AddPage(int page, const TPage& start) {
  // A page already known keeps its record.
  if (PagesKnown() < page) PageStarts.push_back(start);
}

void TPageLayout::BeginPrinting() {
  if (Valid) EndOfDoc = false;
}

bool TPageLayout::HasPage(int page) const {
  if (page < 1 || page > PagesKnown()) return false;
  // A page before the last record exists for certain; the last record may be only the end mark.
  // After a two-page document there are three records, the third with StateDone, so page 3 is
  // denied.
  if (page < PagesKnown()) return true;
  return PageStarts[page - 1].State != StateDone;
}

void TPageLayout::EndPrinting() {
  Layout.SelectStyle(nullptr);
}

const TVelNote* TPageLayout::NoteAt(std::int32_t index) const {
  return Document.GetNote(index);
}

void TPageLayout::PrintPage(int page) {
  if (!Valid || page < 1 || page > PagesKnown()) return;
  PageBreak = false;
  // The end of the document is a matter of this page: a second copy, or a
  // page shown again, starts over from its record.
  EndOfDoc = false;
  // Works on a copy, so that the record still holds the page's start when the page is printed
  // again.
  TPage at = PageStarts[page - 1];
  PrintBorders(page);
  for (int i = 0; i < ColumnCount && !EndOfDoc && !PageBreak; ++i) {
    ColumnFull = false;
    PrintColumn(ColumnRects[i], at);
  }
  if (page == PagesKnown()) AddPage(page + 1, EndOfDoc ? TPage{StateDone, -1, -1} : at);
}

// Moves through title, text and next note until the column, page or document ends. rect is a copy
// whose Top moves down as text is placed, leaving ColumnRects intact; at belongs to PrintPage and
// carries the position into the next column.
void TPageLayout::PrintColumn(URect rect, TPage& at) {
  while (!ColumnFull && !PageBreak && !EndOfDoc) {
    const TVelNote* note = NoteAt(at.Note);
    switch (at.State) {
      case StateStartNote:
        // A document without notes ends here, after page 1 has received its header and footer.
        if (!note) {
          at.State = StateDone;
        } else if (Flags & PrintNoTitles) {
          at.State = StateAfterTitle;
        } else {
          at.State = StateTitle;
          at.Offset = 0;
        }
        break;
      case StateTitle:
        if (!note)
          at.State = StateDone;
        else if (PrintTitle(rect, *note, at))
          at.State = StateAfterTitle;
        break;
      case StateAfterTitle:
        if (Flags & PrintTitlesOnly) {
          at.State = StateNextNote;
        } else {
          at.State = StateText;
          // Without titles the offset may be the start of the selection, set by ResetPages, and
          // must survive until the text is printed.
          if (!(Flags & PrintNoTitles)) at.Offset = 0;
        }
        break;
      case StateText:
        if (!note)
          at.State = StateDone;
        else if (PrintNoteText(rect, *note, at))
          at.State = StateNextNote;
        break;
      case StateNextNote:
        if (Flags & PrintCurrentNoteOnly) {
          at.State = StateDone;
        } else {
          ++at.Note;
          at.State = NoteAt(at.Note) ? StateStartNote : StateDone;
        }
        // After the last note the state is already StateDone, so the record for the following page
        // marks the end and no blank page follows.
        if (Flags & PrintBreakPerNote) PageBreak = true;
        break;
      default:
        EndOfDoc = true;
    }
  }
}

// Both answer true when the run is finished; otherwise the column is full
// and the state stays, so that the next column resumes at the offset.
bool TPageLayout::PrintTitle(URect& rect, const TVelNote& note, TPage& at) {
  // A title taller than a whole column still goes at the top of one: the
  // layout must move on.
  const bool atTop = rect.Top == Margins.Top;
  if (!Layout.EnterStyle(*Title, rect) ||
      (!atTop && rect.Bottom - rect.Top + 1 < Title->LineHeight())) {
    ColumnFull = true;
    return false;
  }
  const std::string& title = note.Title;
  if (title.empty()) return true;
  // The indents go into a separate rectangle and only its Top is taken back, so that they do not
  // add up from one paragraph to the next.
  URect line{rect.Left + Title->LeftIndent(), rect.Top, rect.Right - Title->RightIndent(),
             rect.Bottom};
  at.Offset = static_cast<std::int32_t>(Layout.PrintText(
      line, title, static_cast<std::size_t>(std::max(at.Offset, 0)), title.size()));
  // If 50 of 80 characters fit, the offset stays at 50 and the state at StateTitle, so the next
  // column goes on with character 50.
  if (at.Offset < Length(title)) {
    ColumnFull = true;
    return false;
  }
  rect.Top = line.Top;
  return true;
}

bool TPageLayout::PrintNoteText(URect& rect, const TVelNote& note, TPage& at) {
  if (!Layout.EnterStyle(*Text, rect)) {
    ColumnFull = true;
    return false;
  }
  const std::string& text = note.Text;
  if (text.empty()) return true;
  // A selection that reaches past the text (the note changed) ends with it.
  const std::int32_t end =
      (Flags & PrintSelectionOnly) ? std::min(SelEnd, Length(text)) : Length(text);
  // Covers an empty selection and one that starts past the text: with SelStart 40 and a text of
  // 30, end is 30 and nothing is printed.
  if (at.Offset >= end) return true;
  URect line{rect.Left + Text->LeftIndent(), rect.Top, rect.Right - Text->RightIndent(),
             rect.Bottom};
  at.Offset = static_cast<std::int32_t>(Layout.PrintText(
      line, text, static_cast<std::size_t>(std::max(at.Offset, 0)), static_cast<std::size_t>(end)));
  if (at.Offset < end) {
    ColumnFull = true;
    return false;
  }
  rect.Top = line.Top;
  return true;
}

void TPageLayout::PrintBorders(int page) {
  // The border lines are measured and drawn directly on the device, so their style must be
  // selected first.
  Layout.SelectStyle(Border.get());
  // The header sits above the columns, inside the top margin: with a margin of 600, a line height
  // of 100 and 75 after it, y is 425. The footer mirrors this below the columns.
  PrintBorderLine(HeaderParts, Margins.Top - Border->LineHeight() - Border->SpaceAfter(), page);
  PrintBorderLine(FooterParts, Metrics.Height - Margins.Bottom + Border->SpaceBefore(), page);
  Layout.SelectStyle(nullptr);
}

void TPageLayout::PrintBorderLine(const TBorderParts& parts, std::int32_t y, int page) {
  // placeAt receives the measured width, since the centre and right parts can be placed only once
  // their expanded text has been measured.
  auto draw = [this, y](const std::string& text, auto placeAt) {
    if (text.empty()) return;
    const std::int32_t width = Device.TextExtent(text.data(), text.size());
    Device.DrawText(placeAt(width), y, text.data(), text.size());
  };
  draw(ExpandBorderText(parts.Left, page, Fields),
       [this](std::int32_t) { return Margins.Left + Border->LeftIndent(); });
  // Centred on the full device width, not between the margins, so unequal margins do not shift it:
  // a text 900 wide on 5100 starts at 2100.
  draw(ExpandBorderText(parts.Centre, page, Fields),
       [this](std::int32_t width) { return (Metrics.Width - width) / 2; });
  draw(ExpandBorderText(parts.Right, page, Fields), [this](std::int32_t width) {
    return Metrics.Width - Margins.Right - Border->RightIndent() - width;
  });
}
