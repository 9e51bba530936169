/*
 * Implements a tool bar wrapped round the system's control and a status bar that measures and
 * paints its own gadgets. The tool bar records its items in a list that does not depend on the
 * window: adding one passes it on if the control exists, and SetupWindow replays the list into a
 * new control. Clicks and idle-time enabling go through the parent, while pointer moves become
 * hints in a decorated frame's status bar. The status bar works out its gadget rectangles again on
 * resizing or insertion, and painting and part queries then use them.
 */
#include "platform/win32/Gadgets.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "platform/win32/ButtonImages.h"
#include "platform/win32/Frame.h"

namespace {

constexpr int ToolBarControlId = 1;
constexpr int GadgetSpacing = 2;
constexpr int GadgetMargin = 3;  // inside a gadget's border

// Carries the answer for one command to its button. A new enabler is made per button on each idle
// pass, so the last state lives in the item, reached through the reference; the enabler must not
// outlive that item.
class TButtonEnabler : public TCommandEnabler {
public:
  TButtonEnabler(unsigned id, HWND toolBar, bool& enabled)
      : TCommandEnabler(id), ToolBar(toolBar), ButtonEnabled(enabled) {}
  void Enable(bool enable) override {
    // Unchanged states send nothing, which spares the control needless work on every idle pass.
    if (enable != ButtonEnabled) {
      ::SendMessageA(ToolBar, TB_ENABLEBUTTON, GetId(), MAKELONG(enable ? TRUE : FALSE, 0));
      ButtonEnabled = enable;
    }
    TCommandEnabler::Enable(enable);
  }
  // Only Checked shows the button pressed; other values show it released.
  void SetCheck(int check) override {
    ::SendMessageA(ToolBar, TB_CHECKBUTTON, GetId(), MAKELONG(check == Checked, 0));
    TCommandEnabler::SetCheck(check);
  }

private:
  HWND ToolBar;
  bool& ButtonEnabled;
};

}  // namespace

TControlBar::TControlBar(TWindow* parent) : TWindow(parent) {
  Attr.Style |= WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  // A starting height only; FitHeight replaces it once the control has its buttons.
  Attr.H = 28;
}

TControlBar::~TControlBar() {
  // The window goes before the image lists, because the control uses them without owning them.
  Destroy();
  PointerWatch.reset();
  if (Images) ImageList_Destroy(Images);
  if (DisabledImages) ImageList_Destroy(DisabledImages);
}

void TControlBar::GetWindowClass(WNDCLASSA& windowClass) const {
  TWindow::GetWindowClass(windowClass);
  windowClass.style = 0;
  // A class brush may be given as a system colour number plus one; there is then no brush object
  // to free.
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
}

void TControlBar::AddButton(unsigned commandId) {
  Items.push_back(TItem{commandId, 0});
  if (ToolBar) {
    AddToControl(Items.back());
    FitHeight();
  }
}

void TControlBar::AddButton(unsigned commandId, unsigned pictureId) {
  TItem item{commandId, 0};
  item.Picture = pictureId;
  Items.push_back(item);
  if (ToolBar) {
    AddToControl(Items.back());
    FitHeight();
  }
}

// The id must not be 0: AddToControl tells a field from a separator by it.
void TControlBar::AddTextField(int id, int widthInChars) {
  TItem item{0, 0};
  item.FieldId = id;
  item.FieldChars = widthInChars;
  Items.push_back(item);
  if (ToolBar) {
    AddToControl(Items.back());
    FitHeight();
  }
}

void TControlBar::SetFieldText(int id, const std::string& text) {
  for (TItem& item : Items) {
    if (item.FieldId != id) continue;
    // The text is kept in the item as well, so one set before the window exists appears when the
    // field is created. Fields sharing an id all change.
    item.FieldText = text;
    if (item.Field) ::SetWindowTextA(item.Field, text.c_str());
  }
}

std::string TControlBar::GetFieldText(int id) const {
  for (const TItem& item : Items)
    if (item.FieldId == id) return item.FieldText;
  return std::string();
}

void TControlBar::AddSeparator(int width) {
  Items.push_back(TItem{0, width});
  if (ToolBar) {
    AddToControl(Items.back());
    FitHeight();
  }
}

void TControlBar::SetupWindow() {
  TWindow::SetupWindow();
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES};
  ::InitCommonControlsEx(&controls);

  // Needs the window, since the picture size follows the DPI of the window.
  const int size = ToolBarImageSize(WindowDpi(Handle));
  ImageSize = SIZE{size, size};
  // Lists left from an earlier window are released before new ones are made.
  if (Images) ImageList_Destroy(Images);
  if (DisabledImages) ImageList_Destroy(DisabledImages);
  Images = ImageList_Create(size, size, ILC_COLOR32, 16, 4);
  DisabledImages = ImageList_Create(size, size, ILC_COLOR32, 16, 4);

  RECT client = GetClientRect();
  // CCS_NOPARENTALIGN stops the control from placing itself, so EvSize sets its width and keeps it
  // one pixel below the top.
  ToolBar = ::CreateWindowExA(
      0, TOOLBARCLASSNAMEA, nullptr,
      WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_NODIVIDER | CCS_NOPARENTALIGN,
      0, 1, client.right, client.bottom, Handle,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(ToolBarControlId)), GetModuleInstance(),
      nullptr);
  if (!ToolBar) throw std::runtime_error("The tool bar could not be created.");
  ::SendMessageA(ToolBar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  ::SendMessageA(ToolBar, TB_SETBITMAPSIZE, 0, MAKELONG(ImageSize.cx, ImageSize.cy));
  ::SendMessageA(ToolBar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(Images));
  ::SendMessageA(ToolBar, TB_SETDISABLEDIMAGELIST, 0, reinterpret_cast<LPARAM>(DisabledImages));
  // Items are added only after the button structure size and image lists are set, as the control
  // needs both to take them.
  for (TItem& item : Items) AddToControl(item);
  EnableTooltips(ShowTooltips);
  FitHeight();
  PointerWatch = std::make_unique<TPointerWatch>(*this);
  PointerWatch->Attach(ToolBar);
}

TControlBar::TPointerWatch::TPointerWatch(TControlBar& bar) : TWindow(&bar), Bar(bar) {
  // It attaches to the existing tool bar control, so it must not be given a window of its own
  // along with the parent's children.
  SetCreateWithParent(false);
}

bool TControlBar::TPointerWatch::EvMouseMove(unsigned /*modKeys*/, POINT point) {
  // A leave request is good for one WM_MOUSELEAVE, after which Tracking is cleared and the next
  // move asks again. A failed request is also retried on the next move.
  if (!Tracking) {
    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, Handle, 0};
    Tracking = ::TrackMouseEvent(&track) != FALSE;
  }
  Bar.PointerAt(point);
  return false;  // the control does its own hot tracking too
}

bool TControlBar::TPointerWatch::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam,
                                               LRESULT& result) {
  if (message == WM_MOUSELEAVE) {
    Tracking = false;
    Bar.PointerLeft();
  }
  return TWindow::HandleMessage(message, wParam, lParam, result);
}

void TControlBar::PointerAt(POINT point) {
  int index =
      static_cast<int>(::SendMessageA(ToolBar, TB_HITTEST, 0, reinterpret_cast<LPARAM>(&point)));
  unsigned id = 0;
  TBBUTTON button{};
  if (index >= 0 && ::SendMessageA(ToolBar, TB_GETBUTTON, static_cast<WPARAM>(index),
                                   reinterpret_cast<LPARAM>(&button)))
    id = (button.fsStyle & BTNS_SEP) ? 0 : static_cast<unsigned>(button.idCommand);
  // Moves within one button end here. Going from one button to another replaces the hint directly;
  // a gap or separator gives 0 and restores the status text.
  if (id == HotId) return;
  HotId = id;
  if (id)
    ShowButtonHint(id);
  else if (TDecoratedFrame* frame = Frame())
    frame->RestoreHint();
}

void TControlBar::PointerLeft() {
  // With no button hot there is no hint of this bar to undo, so one shown for a menu is left
  // alone.
  if (!HotId) return;
  HotId = 0;
  if (TDecoratedFrame* frame = Frame()) frame->RestoreHint();
}

int TControlBar::AddImage(unsigned id) {
  return AddButtonImage(Images, DisabledImages, id, ImageSize.cx);
}

void TControlBar::AddToControl(TItem& item) {
  if (item.FieldId) {
    AddField(item);
    return;
  }
  TBBUTTON button{};
  if (item.Id) {
    // A button without a picture number of its own uses its command number to find the picture.
    button.iBitmap = AddImage(item.Picture ? item.Picture : item.Id);
    button.idCommand = static_cast<int>(item.Id);
    button.fsState = item.Enabled ? TBSTATE_ENABLED : 0;
    button.fsStyle = BTNS_BUTTON;
  } else {
    // For a separator this member holds the width in pixels, not a picture index.
    button.iBitmap = item.Width;
    button.fsStyle = BTNS_SEP;
  }
  ::SendMessageA(ToolBar, TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&button));
}

// A separator as wide as the field, with the static laid over it.
void TControlBar::AddField(TItem& item) {
  HFONT font = reinterpret_cast<HFONT>(::SendMessageA(ToolBar, WM_GETFONT, 0, 0));
  // The control answers null while it uses the system font.
  if (!font) font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  HDC dc = ::GetDC(ToolBar);
  HGDIOBJ previous = ::SelectObject(dc, font);
  TEXTMETRICA metrics{};
  ::GetTextMetricsA(dc, &metrics);
  ::SelectObject(dc, previous);
  ::ReleaseDC(ToolBar, dc);
  // With an average character 7 wide, a field of 10 characters is 70 + 6 + 2 = 78 pixels wide.
  item.Width = metrics.tmAveCharWidth * item.FieldChars + 2 * GadgetMargin + 2;

  TBBUTTON button{};
  button.iBitmap = item.Width;
  button.fsStyle = BTNS_SEP;
  ::SendMessageA(ToolBar, TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&button));
  // The separator just added is the last button, so its rectangle tells where the static belongs,
  // in the tool bar's own coordinates.
  const int index = static_cast<int>(::SendMessageA(ToolBar, TB_BUTTONCOUNT, 0, 0)) - 1;
  RECT place{};
  ::SendMessageA(ToolBar, TB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&place));
  const int height = metrics.tmHeight + 2 * GadgetMargin;
  // For a button from 0 to 28 and a field 19 high this gives 4; a field taller than the row starts
  // at 0.
  const int top = std::max<int>(0, (place.bottom + place.top - height) / 2);
  item.Field = ::CreateWindowExA(
      0, "STATIC", item.FieldText.c_str(),
      WS_CHILD | WS_VISIBLE | SS_SUNKEN | SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX, place.left, top,
      item.Width, height, ToolBar, reinterpret_cast<HMENU>(static_cast<INT_PTR>(item.FieldId)),
      GetModuleInstance(), nullptr);
  if (item.Field) ::SendMessageA(item.Field, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

void TControlBar::FitHeight() {
  if (!ToolBar) return;
  ::SendMessageA(ToolBar, TB_AUTOSIZE, 0, 0);
  RECT toolBar;
  ::GetWindowRect(ToolBar, &toolBar);
  // A control 26 high makes a bar of 28, with one pixel above and one below.
  int height = toolBar.bottom - toolBar.top + 2;
  RECT own = GetWindowRect();
  // The frame lays out only when the height really changes. Its layout resizes this bar in turn,
  // but EvSize does not call FitHeight, so the calls end there.
  if (own.bottom - own.top != height) {
    ::SetWindowPos(Handle, nullptr, 0, 0, own.right - own.left, height,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (TDecoratedFrame* frame = Frame()) frame->Layout();
  }
}

bool TControlBar::EvSize(unsigned /*sizeType*/, int width, int /*height*/) {
  if (ToolBar) {
    RECT toolBar;
    ::GetWindowRect(ToolBar, &toolBar);
    ::SetWindowPos(ToolBar, nullptr, 0, 1, width, toolBar.bottom - toolBar.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return false;
}

TDecoratedFrame* TControlBar::Frame() const {
  // Null under any other kind of parent; hints, tooltip texts and the new layout are then left
  // out.
  return dynamic_cast<TDecoratedFrame*>(Parent);
}

void TControlBar::ShowButtonHint(unsigned id) {
  if (TDecoratedFrame* frame = Frame()) frame->ShowHint(id);
}

void TControlBar::EnableTooltips(bool enable) {
  // Remembered so that SetupWindow can apply the choice to a control made later.
  ShowTooltips = enable;
  if (!ToolBar) return;
  HWND tips = reinterpret_cast<HWND>(::SendMessageA(ToolBar, TB_GETTOOLTIPS, 0, 0));
  if (tips) ::SendMessageA(tips, TTM_ACTIVATE, enable ? TRUE : FALSE, 0);
}

bool TControlBar::IsButtonEnabled(unsigned commandId) const {
  // The control's answer counts while it exists; before that the recorded state is used, and an
  // unknown command is false.
  if (ToolBar) return ::SendMessageA(ToolBar, TB_ISBUTTONENABLED, commandId, 0) != 0;
  for (const TItem& item : Items)
    if (item.Id == commandId) return item.Enabled;
  return false;
}

bool TControlBar::IdleAction(long idleCount) {
  // One pass per idle period is enough, so later idle counts do nothing and no more idle time is
  // asked for.
  if (idleCount != 0 || !ToolBar) return false;
  TWindow* router = Parent ? Parent : this;
  for (TItem& item : Items) {
    if (!item.Id) continue;
    TButtonEnabler enabler(item.Id, ToolBar, item.Enabled);
    // The router finds whoever handles the command, and that handler calls Enable or SetCheck on
    // the enabler.
    router->RouteCommandEnable(enabler);
  }
  return false;
}

bool TControlBar::EvChildNotify(unsigned id, unsigned /*code*/, HWND control) {
  if (control != ToolBar) return false;
  // The frame runs the command as if it came from its menu.
  if (Parent && Parent->GetHandle())
    ::SendMessageA(Parent->GetHandle(), WM_COMMAND, MAKEWPARAM(id, 0), 0);
  return true;
}

bool TControlBar::EvNotify(unsigned /*id*/, NMHDR& header, LRESULT& result) {
  // The tooltip control may ask in either character set, so both forms are answered.
  if (header.code == TTN_GETDISPINFOA || header.code == TTN_GETDISPINFOW) {
    TDecoratedFrame* frame = Frame();
    TooltipText = (ShowTooltips && frame) ? TDecoratedFrame::TooltipPart(frame->GetCommandText(
                                                static_cast<unsigned>(header.idFrom)))
                                          : std::string();
    if (header.code == TTN_GETDISPINFOA) {
      NMTTDISPINFOA& info = reinterpret_cast<NMTTDISPINFOA&>(header);
      info.hinst = nullptr;
      // The control reads the text after this method returns, so it is kept in a member and not in
      // a local.
      info.lpszText = &TooltipText[0];
    } else {
      NMTTDISPINFOW& info = reinterpret_cast<NMTTDISPINFOW&>(header);
      int length = ::MultiByteToWideChar(CP_ACP, 0, TooltipText.c_str(), -1, WideTooltipText,
                                         static_cast<int>(std::size(WideTooltipText)));
      // A text too long for the buffer makes the conversion fail; the tooltip is then empty rather
      // than unterminated.
      if (length == 0) WideTooltipText[0] = L'\0';
      info.hinst = nullptr;
      info.lpszText = WideTooltipText;
    }
    result = 0;
    return true;
  }
  return false;
}

TTextGadget::TTextGadget(int widthInChars, TAlign align, bool recessed)
    : WidthInChars(widthInChars), Align(align), Recessed(recessed) {}

void TTextGadget::SetText(const std::string& text) {
  // Idle updates set the same indicator text again and again; stopping here avoids a repaint each
  // time.
  if (text == Text) return;
  Text = text;
  if (Bar) Bar->InvalidateGadget(*this);
}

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
  // The window goes before the font it draws with. The stock font used as a fallback is not stored
  // in Font, so it is not deleted.
  Destroy();
  if (Font) ::DeleteObject(Font);
}

void TStatusBar::GetWindowClass(WNDCLASSA& windowClass) const {
  TWindow::GetWindowClass(windowClass);
  // The gadgets hang on the right edge, so a new width must repaint the whole bar.
  windowClass.style = CS_HREDRAW;
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
}

// The gadget must not be null. The reference stays valid as more are added, because the list moves
// pointers and not the gadgets.
TTextGadget& TStatusBar::Insert(std::unique_ptr<TTextGadget> gadget) {
  gadget->Bar = this;
  Gadgets.push_back(std::move(gadget));
  PositionGadgets();
  return *Gadgets.back();
}

bool TStatusBar::GetModeIndicator(TModeIndicator indicator) const {
  const TTextGadget* gadget = indicator == CapsLock ? CapsGadget.get() : NumGadget.get();
  // Reads the state from the text, so the answer is as of the last update; an indicator not asked
  // for in the constructor is false.
  return gadget && !gadget->GetText().empty();
}

void TStatusBar::UpdateModeIndicators() {
  // The low bit of GetKeyState tells whether the key is toggled on, not whether it is held down.
  if (CapsGadget) CapsGadget->SetText((::GetKeyState(VK_CAPITAL) & 1) ? "CAPS" : "");
  if (NumGadget) NumGadget->SetText((::GetKeyState(VK_NUMLOCK) & 1) ? "NUM" : "");
}

bool TStatusBar::IdleAction(long idleCount) {
  if (idleCount == 0) UpdateModeIndicators();
  return false;
}

void TStatusBar::SetupWindow() {
  TWindow::SetupWindow();
  NONCLIENTMETRICSA metrics{};
  metrics.cbSize = sizeof metrics;
  if (::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
    Font = ::CreateFontIndirectA(&metrics.lfStatusFont);
  HDC dc = ::GetDC(Handle);
  HGDIOBJ old = ::SelectObject(dc, Font ? Font : ::GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICA text;
  ::GetTextMetricsA(dc, &text);
  ::SelectObject(dc, old);
  ::ReleaseDC(Handle, dc);
  // Set before the resize below, whose size message can already place gadgets using this width.
  CharWidth = text.tmAveCharWidth;
  // Text 15 high gives 15 + 10 + 2 = 27, replacing the starting height.
  int height = text.tmHeight + 2 * (GadgetSpacing + GadgetMargin) + 2;
  RECT own = GetWindowRect();
  ::SetWindowPos(Handle, nullptr, 0, 0, own.right - own.left, height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  UpdateModeIndicators();
  PositionGadgets();
}

// Measures with whatever font is selected in dc, so the caller selects the bar's font first. An
// indicator is measured by its label, not its current text, and so keeps its place when the key is
// off.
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
  // A gadget of 10 characters at 6 pixels takes 11 * 6 + 6 = 72.
  return textWidth + 2 * GadgetMargin;
}

void TStatusBar::PositionGadgets() {
  if (!Handle) return;
  RECT client = GetClientRect();
  int top = client.top + GadgetSpacing + 1;
  int bottom = client.bottom - GadgetSpacing;
  HDC dc = ::GetDC(Handle);
  HGDIOBJ old = ::SelectObject(dc, Font ? Font : ::GetStockObject(DEFAULT_GUI_FONT));
  // Built from the right edge inwards, so on screen the order is message, caps, num, then the
  // inserted gadgets with the newest at the far right.
  std::vector<TTextGadget*> rightToLeft;
  for (auto it = Gadgets.rbegin(); it != Gadgets.rend(); ++it) rightToLeft.push_back(it->get());
  if (NumGadget) rightToLeft.push_back(NumGadget.get());
  if (CapsGadget) rightToLeft.push_back(CapsGadget.get());
  int right = client.right - GadgetSpacing;
  for (TTextGadget* gadget : rightToLeft) {
    int width = GadgetWidth(dc, *gadget);
    gadget->Bounds = RECT{right - width, top, right, bottom};
    // In a client area 400 wide, a gadget of 72 lies from 326 to 398 and the next one ends at 324.
    right -= width + GadgetSpacing;
  }
  Message.Bounds =
      RECT{client.left + GadgetSpacing, top, std::max<LONG>(right, client.left), bottom};
  ::SelectObject(dc, old);
  ::ReleaseDC(Handle, dc);
  Invalidate();
}

void TStatusBar::InvalidateGadget(const TTextGadget& gadget) {
  if (Handle) ::InvalidateRect(Handle, &gadget.Bounds, TRUE);
}

bool TStatusBar::EvSize(unsigned /*sizeType*/, int /*width*/, int /*height*/) {
  PositionGadgets();
  return false;
}

// Numbers the gadgets from left to right as PositionGadgets places them, so part edges come out in
// rising order. An index past the end gives null.
const TTextGadget* TStatusBar::GadgetAt(size_t index) const {
  std::vector<const TTextGadget*> all{&Message};
  if (CapsGadget) all.push_back(CapsGadget.get());
  if (NumGadget) all.push_back(NumGadget.get());
  for (const auto& gadget : Gadgets) all.push_back(gadget.get());
  return index < all.size() ? all[index] : nullptr;
}

// Answers some of the standard status control's messages, so code that queries such a control can
// read this bar too.
bool TStatusBar::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case SB_GETPARTS: {
      size_t count = 1 + (CapsGadget ? 1 : 0) + (NumGadget ? 1 : 0) + Gadgets.size();
      int* edges = reinterpret_cast<int*>(lParam);
      // Writes no more edges than the caller has room for, yet answers the full count; a null
      // array just asks for the count.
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
      // The message carries no buffer size: the caller needs room for the length SB_GETTEXTLENGTHA
      // answers plus the null.
      if (message == SB_GETTEXTA && lParam)
        memcpy(reinterpret_cast<char*>(lParam), text.c_str(), text.size() + 1);
      result = MAKELRESULT(static_cast<WORD>(text.size()), 0);
      return true;
    }
    default:
      return TWindow::HandleMessage(message, wParam, lParam, result);
  }
}

void TStatusBar::DrawGadget(HDC dc, const TTextGadget& gadget) {
  RECT bounds = gadget.Bounds;
  // An edge needs both the bar and the gadget to be recessed, so a flat bar draws none.
  if (Recessed && gadget.IsRecessed()) ::DrawEdge(dc, &bounds, BDR_SUNKENOUTER, BF_RECT);
  RECT text = bounds;
  ::InflateRect(&text, -GadgetMargin, -1);
  UINT align = gadget.GetAlign() == TTextGadget::Center  ? DT_CENTER
               : gadget.GetAlign() == TTextGadget::Right ? DT_RIGHT
                                                         : DT_LEFT;
  ::DrawTextA(dc, gadget.GetText().c_str(), static_cast<int>(gadget.GetText().size()), &text,
              align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

bool TStatusBar::EvPaint() {
  TPaintDC dc(Handle);
  RECT client = GetClientRect();
  ::DrawEdge(dc, &client, EDGE_ETCHED, BF_TOP);
  // The same font choice as in PositionGadgets, so the text matches the measured widths.
  HGDIOBJ old = ::SelectObject(dc, Font ? Font : ::GetStockObject(DEFAULT_GUI_FONT));
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
  DrawGadget(dc, Message);
  if (CapsGadget) DrawGadget(dc, *CapsGadget);
  if (NumGadget) DrawGadget(dc, *NumGadget);
  for (const auto& gadget : Gadgets) DrawGadget(dc, *gadget);
  ::SelectObject(dc, old);
  return true;
}
