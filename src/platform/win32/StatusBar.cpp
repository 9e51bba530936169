// The status bar of platform/win32/Gadgets.h and its text gadgets.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/win32/Dpi.h"
#include "platform/win32/Gadgets.h"
#include "platform/win32/Theme.h"

namespace {

// At 96 dots per inch: between gadgets, and inside a gadget around its text.
constexpr int GadgetSpacing = 2;
constexpr int GadgetMargin = 3;

}  // namespace

TTextGadget::TTextGadget(int widthInChars, TAlign align, bool recessed)
    : WidthInChars(widthInChars), Align(align), Recessed(recessed) {}

// Equal text returns early, so the idle-time refresh of CAPS and NUM repaints a gadget just when
// its text changes. Bar is set by the constructor or Insert; a gadget without a bar merely keeps
// its text.
void TTextGadget::SetText(const std::string& text) {
  if (text == Text) return;
  Text = text;
  if (Bar) Bar->InvalidateGadget(*this);
}

// The gadgets get their back pointer here but no bounds: those need a window and a font, and are
// worked out in FitToDpi once SetupWindow runs. The height of 22 holds until then.
TStatusBar::TStatusBar(TWindow* parent, bool recessed, unsigned modeIndicators)
    : TWindow(parent), Message(0, TTextGadget::Left, recessed), Recessed(recessed) {
  Attr.Style |= WS_CLIPSIBLINGS;
  Attr.H = 22;
  Message.Bar = this;
  if (modeIndicators & CapsLock) {
    CapsGadget = std::make_unique<TTextGadget>(4, TTextGadget::Center, recessed);
    CapsGadget->Bar = this;
  }
  if (modeIndicators & NumLock) {
    NumGadget = std::make_unique<TTextGadget>(3, TTextGadget::Center, recessed);
    NumGadget->Bar = this;
  }
}

TStatusBar::~TStatusBar() {
  // The window goes first, while the handlers of this class can still be reached and before the
  // font it paints with is deleted. The base destructor calls Destroy again and then finds no
  // handle.
  Destroy();
  if (Font) ::DeleteObject(Font);
}

void TStatusBar::GetWindowClass(WNDCLASSA& windowClass) const {
  TWindow::GetWindowClass(windowClass);
  // A new width moves the gadgets, which are laid out from the right edge, so the whole bar has to
  // be redrawn. This replaces the base class's style. No background brush is needed because
  // EvEraseBkgnd fills the client area.
  windowClass.style = CS_HREDRAW;
  windowClass.hbrBackground = nullptr;
}

// Takes ownership; gadget must not be null. The returned reference survives later insertions,
// since the vector moves the pointers and not the gadgets. Before the window exists,
// PositionGadgets returns at once and SetupWindow does the layout later.
TTextGadget& TStatusBar::Insert(std::unique_ptr<TTextGadget> gadget) {
  gadget->Bar = this;
  Gadgets.push_back(std::move(gadget));
  PositionGadgets();
  return *Gadgets.back();
}

// Answers from the text last shown, not from the keyboard, and false for an indicator that was not
// asked for. A value other than CapsLock is taken as NumLock.
bool TStatusBar::GetModeIndicator(TModeIndicator indicator) const {
  const TTextGadget* gadget = indicator == CapsLock ? CapsGadget.get() : NumGadget.get();
  return gadget && !gadget->GetText().empty();
}

void TStatusBar::UpdateModeIndicators() {
  // The low bit of GetKeyState is the toggle state; the high bit would tell whether the key is
  // held down.
  if (CapsGadget) CapsGadget->SetText((::GetKeyState(VK_CAPITAL) & 1) ? "CAPS" : "");
  if (NumGadget) NumGadget->SetText((::GetKeyState(VK_NUMLOCK) & 1) ? "NUM" : "");
}

bool TStatusBar::IdleAction(long idleCount) {
  if (idleCount == 0) UpdateModeIndicators();
  return false;
}

void TStatusBar::SetupWindow() {
  TWindow::SetupWindow();
  FitToDpi();
  UpdateModeIndicators();
}

// Font, character width, height and layout depend on each other in this order: GadgetWidth, called
// by PositionGadgets, uses the CharWidth measured here with the new font.
void TStatusBar::FitToDpi() {
  const LOGFONTA font = StatusLogFont(GetDpi());
  HFONT made = ::CreateFontIndirectA(&font);
  // The old font is given up only once its successor exists; if creation fails, the bar goes on
  // with the one it has, or with the stock font.
  if (made) {
    if (Font) ::DeleteObject(Font);
    Font = made;
  }
  HDC dc = ::GetDC(Handle);
  HGDIOBJ old = ::SelectObject(dc, Font ? Font : ::GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICA text;
  ::GetTextMetricsA(dc, &text);
  ::SelectObject(dc, old);
  ::ReleaseDC(Handle, dc);
  CharWidth = text.tmAveCharWidth;
  // Spacing and margin above and below the text, and 2 pixels more. At 96 dots per inch, a text
  // height of 13 gives 13 + 2 * (2 + 3) + 2 = 25.
  const int height = text.tmHeight + 2 * (Scaled(GadgetSpacing) + Scaled(GadgetMargin)) + 2;
  RECT own = GetWindowRect();
  ::SetWindowPos(Handle, nullptr, 0, 0, own.right - own.left, height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // A change of size already brings the layout about through EvSize, but an unchanged height sends
  // no WM_SIZE, and the gadget widths may differ all the same.
  PositionGadgets();
}

void TStatusBar::DpiChanged(unsigned /*dpi*/) {
  FitToDpi();
}

// dc must have the bar's font selected. The indicators are measured by their label and not by
// their current text, so that they keep their place while switched off. For others, 10 characters
// of width 6 at 96 dots per inch give 11 * 6 + 2 * 3 = 72.
int TStatusBar::GadgetWidth(HDC dc, const TTextGadget& gadget) const {
  const char* label = &gadget == CapsGadget.get()  ? "CAPS"
                      : &gadget == NumGadget.get() ? "NUM"
                                                   : nullptr;
  // One character to spare: capitals are wider than the average character.
  int textWidth = (gadget.GetWidthInChars() + 1) * CharWidth;
  if (label) {
    SIZE extent{0, 0};
    ::GetTextExtentPoint32A(dc, label, static_cast<int>(strlen(label)), &extent);
    textWidth = extent.cx;
  }
  return textWidth + 2 * Scaled(GadgetMargin);
}

// Lays the gadgets out from the right edge and leaves the rest to the message. With a client width
// of 400, spacing 2 and one gadget 50 wide, the gadget spans 348 to 398 and the message 2 to 346.
void TStatusBar::PositionGadgets() {
  if (!Handle) return;
  RECT client = GetClientRect();
  const int spacing = Scaled(GadgetSpacing);
  // The extra pixel keeps the gadgets clear of the dividing line EvPaint draws along the top.
  int top = client.top + spacing + 1;
  int bottom = client.bottom - spacing;
  HDC dc = ::GetDC(Handle);
  HGDIOBJ old = ::SelectObject(dc, Font ? Font : ::GetStockObject(DEFAULT_GUI_FONT));
  // From the right: the inserted gadgets, last one outermost, then NUM, then CAPS. Read from the
  // left this is the order GadgetAt numbers them in, so the two must change together.
  std::vector<TTextGadget*> rightToLeft;
  for (auto it = Gadgets.rbegin(); it != Gadgets.rend(); ++it) rightToLeft.push_back(it->get());
  if (NumGadget) rightToLeft.push_back(NumGadget.get());
  if (CapsGadget) rightToLeft.push_back(CapsGadget.get());
  int right = client.right - spacing;
  for (TTextGadget* gadget : rightToLeft) {
    int width = GadgetWidth(dc, *gadget);
    gadget->Bounds = RECT{right - width, top, right, bottom};
    right -= width + spacing;
  }
  // When the gadgets need more than the whole width, right falls below the client's left edge; the
  // limit leaves the message an empty rectangle.
  Message.Bounds = RECT{client.left + spacing, top, std::max<LONG>(right, client.left), bottom};
  ::SelectObject(dc, old);
  ::ReleaseDC(Handle, dc);
  Invalidate();
}

void TStatusBar::InvalidateGadget(const TTextGadget& gadget) {
  if (!Handle) return;
  // In hint mode the message is drawn wider than its stored bounds, and the whole of that width
  // has to be repainted.
  const RECT bounds = &gadget == &Message ? MessageBounds() : gadget.Bounds;
  ::InvalidateRect(Handle, &bounds, TRUE);
}

void TStatusBar::SetHintMode(bool hint) {
  if (hint == HintMode) return;
  HintMode = hint;
  // The other gadgets vanish or come back with the mode, so repainting the message alone would
  // leave traces of them.
  Invalidate();
}

RECT TStatusBar::MessageBounds() const {
  if (!HintMode) return Message.Bounds;
  RECT client = GetClientRect();
  const int spacing = Scaled(GadgetSpacing);
  return RECT{client.left + spacing, Message.Bounds.top, client.right - spacing,
              Message.Bounds.bottom};
}

bool TStatusBar::EvSize(unsigned /*sizeType*/, int /*width*/, int /*height*/) {
  PositionGadgets();
  // False lets the default processing see the message too.
  return false;
}

// Numbers the parts from the left: 0 is the message, then CAPS and NUM if present, then the
// inserted gadgets. Without CAPS, NUM moves up to 1. An index past the end gives null.
const TTextGadget* TStatusBar::GadgetAt(size_t index) const {
  std::vector<const TTextGadget*> all{&Message};
  if (CapsGadget) all.push_back(CapsGadget.get());
  if (NumGadget) all.push_back(NumGadget.get());
  for (const auto& gadget : Gadgets) all.push_back(gadget.get());
  return index < all.size() ? all[index] : nullptr;
}

// Answers the queries of the common status bar control, so a caller can read this bar's parts,
// texts and rectangles with the same messages.
bool TStatusBar::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case SB_GETPARTS: {
      size_t count = 1 + (CapsGadget ? 1 : 0) + (NumGadget ? 1 : 0) + Gadgets.size();
      int* edges = reinterpret_cast<int*>(lParam);
      // Writes no more edges than the caller has room for (wParam), yet answers the full count. A
      // null array asks for the count alone.
      for (size_t i = 0; edges && i < count && i < wParam; ++i)
        edges[i] = GadgetAt(i)->GetBounds().right;
      result = static_cast<LRESULT>(count);
      return true;
    }
    case SB_GETTEXTLENGTHA:
    case SB_GETTEXTA: {
      const TTextGadget* gadget = GadgetAt(static_cast<size_t>(LOWORD(wParam)));
      if (!gadget) {
        result = 0;
        return true;
      }
      const std::string& text = gadget->GetText();
      // The terminating zero is copied too, so the buffer needs one byte more than the length
      // SB_GETTEXTLENGTHA answers.
      if (message == SB_GETTEXTA && lParam)
        memcpy(reinterpret_cast<char*>(lParam), text.c_str(), text.size() + 1);
      result = MAKELRESULT(static_cast<WORD>(text.size()), 0);
      return true;
    }
    case SB_GETRECT: {
      const TTextGadget* gadget = GadgetAt(static_cast<size_t>(wParam));
      if (gadget && lParam)
        *reinterpret_cast<RECT*>(lParam) = gadget == &Message ? MessageBounds() : gadget->Bounds;
      result = gadget ? TRUE : FALSE;
      return true;
    }
    case SB_ISSIMPLE:
      result = HintMode ? TRUE : FALSE;
      return true;
    case WM_GETFONT:
      result = reinterpret_cast<LRESULT>(Font);
      return true;
    default:
      return TWindow::HandleMessage(message, wParam, lParam, result);
  }
}

void TStatusBar::DrawGadget(HDC dc, const TTextGadget& gadget, const RECT& bounds) {
  // A recessed gadget after the message is set apart by a line at its left.
  if (Recessed && gadget.IsRecessed() && &gadget != &Message) {
    const int spacing = Scaled(GadgetSpacing);
    // Centres the line in the gap before the gadget: with spacing 2 it starts 2 pixels left of the
    // bounds, with spacing 4 it starts 3 pixels left and is 2 wide.
    const int x = bounds.left - (spacing + 1) / 2 - 1;
    const RECT line{x, bounds.top + 1, x + std::max(1, Scaled(1)), bounds.bottom - 1};
    ::FillRect(dc, &line, Theme().Brush(Theme().GetPalette().Divider));
  }
  RECT text = bounds;
  ::InflateRect(&text, -Scaled(GadgetMargin), -1);
  UINT align = gadget.GetAlign() == TTextGadget::Center  ? DT_CENTER
               : gadget.GetAlign() == TTextGadget::Right ? DT_RIGHT
                                                         : DT_LEFT;
  ::DrawTextA(dc, gadget.GetText().c_str(), static_cast<int>(gadget.GetText().size()), &text,
              align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

bool TStatusBar::EvEraseBkgnd(HDC dc) {
  const RECT client = GetClientRect();
  ::FillRect(dc, &client, Theme().Brush(Theme().GetPalette().Face));
  return true;
}

bool TStatusBar::EvPaint() {
  TPaintDC dc(Handle);
  const TPalette& palette = Theme().GetPalette();
  RECT client = GetClientRect();
  const RECT top{client.left, client.top, client.right, client.top + std::max(1, Scaled(1))};
  ::FillRect(dc, &top, Theme().Brush(palette.Divider));
  HGDIOBJ old = ::SelectObject(dc, Font ? Font : ::GetStockObject(DEFAULT_GUI_FONT));
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, ToColorRef(palette.FaceText));
  // The message is drawn at its current bounds; in hint mode these cover the other gadgets'
  // places, which is why those are skipped below.
  DrawGadget(dc, Message, MessageBounds());
  if (!HintMode) {
    if (CapsGadget) DrawGadget(dc, *CapsGadget, CapsGadget->Bounds);
    if (NumGadget) DrawGadget(dc, *NumGadget, NumGadget->Bounds);
    for (const auto& gadget : Gadgets) DrawGadget(dc, *gadget, gadget->Bounds);
  }
  ::SelectObject(dc, old);
  return true;
}
