/*
 * Runs a bar around the system's tool bar control, filled with command buttons, separators and
 * sunken text fields. Items describes the content and outlives the control's buttons: Rebuild
 * empties the control and fills it from Items at creation and when the resolution or the colours
 * change. FitHeight lets the buttons wrap at the bar's width and asks the decorated frame for a
 * new layout when the height changes. Idle passes bring command states to the buttons, clicks go
 * to the parent as WM_COMMAND, and a watch on the control's mouse messages drives the hints in the
 * status bar.
 */
#include "platform/win32/Gadgets.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "platform/win32/ButtonImages.h"
#include "platform/win32/Controls.h"
#include "platform/win32/Dpi.h"
#include "platform/win32/Frame.h"
#include "platform/win32/Theme.h"

namespace {

constexpr int ToolBarControlId = 1;
constexpr int FieldMargin = 3;  // inside a text field's border, at 96 dots per inch
// Around a button's picture, at 96 dots per inch.
constexpr int ButtonPaddingX = 7;
constexpr int ButtonPaddingY = 6;

// Carries the answer to "is this command available?" over to one button. ButtonEnabled refers to
// the Enabled of the bar's item, so the state survives when Rebuild makes the button anew.
class TButtonEnabler : public TCommandEnabler {
public:
  TButtonEnabler(unsigned id, HWND toolBar, bool& enabled)
      : TCommandEnabler(id), ToolBar(toolBar), ButtonEnabled(enabled) {}
  void Enable(bool enable) override {
    // Idle passes ask again and again; a message goes out only on a change, which spares the
    // control needless repainting.
    if (enable != ButtonEnabled) {
      ::SendMessageA(ToolBar, TB_ENABLEBUTTON, GetId(), MAKELONG(enable ? TRUE : FALSE, 0));
      ButtonEnabled = enable;
    }
    TCommandEnabler::Enable(enable);
  }
  // The check is not kept in the item, so a rebuilt button shows it again once an idle pass sets
  // it. Values other than Checked count as not checked.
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
  // A height to start with; FitHeight sets the real one once the control exists.
  Attr.H = 28;
}

TControlBar::~TControlBar() {
  // The tool bar and its fields have to be gone before the image lists and the font they draw
  // with.
  Destroy();
  PointerWatch.reset();
  if (Images) ImageList_Destroy(Images);
  if (DisabledImages) ImageList_Destroy(DisabledImages);
  if (FieldFont) ::DeleteObject(FieldFont);
}

void TControlBar::GetWindowClass(WNDCLASSA& windowClass) const {
  TWindow::GetWindowClass(windowClass);
  windowClass.style = 0;
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
}

void TControlBar::AddButton(unsigned commandId) {
  // Before the control exists the item is just noted, and SetupWindow adds it through Rebuild.
  // Afterwards it goes straight to the end of the control. The other Add methods work the same
  // way.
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

void TControlBar::AddTextField(int id, int widthInChars) {
  // Id stays 0, so IdleAction passes over the field as it does over separators.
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
    // Kept in the item as well as in the static, since Rebuild destroys the static and makes a new
    // one from this text.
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
  // The width is in dots at 96 per inch; AddToControl scales it.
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
  RECT client = GetClientRect();
  // Transparent: the bar paints the background, in the program's colours.
  ToolBar = ::CreateWindowExA(0, TOOLBARCLASSNAMEA, nullptr,
                              WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_TRANSPARENT |
                                  TBSTYLE_TOOLTIPS | TBSTYLE_WRAPABLE | CCS_NODIVIDER |
                                  CCS_NOPARENTALIGN | CCS_NORESIZE,
                              0, 1, client.right, client.bottom, Handle,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(ToolBarControlId)),
                              GetModuleInstance(), nullptr);
  if (!ToolBar) throw std::runtime_error("The tool bar could not be created.");
  ::SendMessageA(ToolBar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  // Before the fields exist: they ask the control for their colours.
  PointerWatch = std::make_unique<TPointerWatch>(*this);
  PointerWatch->Attach(ToolBar);
  Rebuild();
  // The choice may have been made before there was a control to apply it to.
  EnableTooltips(ShowTooltips);
  if (Theme().IsDark())
    Theme().ApplyControlLook(reinterpret_cast<HWND>(::SendMessageA(ToolBar, TB_GETTOOLTIPS, 0, 0)));
}

// Makes the control's whole content again from Items. The order matters: buttons and fields go
// first, then the new image lists and sizes are set, and only then are the items added, since
// AddImage fills the new lists and AddField measures with the new font.
void TControlBar::Rebuild() {
  if (!ToolBar) return;
  const int size = PictureSizeFor(GetDpi());
  ImageSize = SIZE{size, size};
  // The remaining buttons move up, so deleting the first until none is left empties the control.
  while (::SendMessageA(ToolBar, TB_BUTTONCOUNT, 0, 0) > 0)
    ::SendMessageA(ToolBar, TB_DELETEBUTTON, 0, 0);
  for (TItem& item : Items) {
    if (item.Field) ::DestroyWindow(item.Field);
    // Must be null before the items are added again: PlaceFields runs after each added field and
    // would otherwise move a destroyed window.
    item.Field = nullptr;
  }
  HIMAGELIST oldImages = Images;
  HIMAGELIST oldDisabled = DisabledImages;
  Images = ImageList_Create(size, size, ILC_COLOR32, 16, 4);
  DisabledImages = ImageList_Create(size, size, ILC_COLOR32, 16, 4);
  ::SendMessageA(ToolBar, TB_SETBITMAPSIZE, 0, MAKELONG(size, size));
  ::SendMessageA(ToolBar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(Images));
  ::SendMessageA(ToolBar, TB_SETDISABLEDIMAGELIST, 0, reinterpret_cast<LPARAM>(DisabledImages));
  // Destroyed only now that the control has the new lists; it does not free a list it is given.
  if (oldImages) ImageList_Destroy(oldImages);
  if (oldDisabled) ImageList_Destroy(oldDisabled);
  ::SendMessageA(ToolBar, TB_SETPADDING, 0,
                 MAKELPARAM(Scaled(ButtonPaddingX), Scaled(ButtonPaddingY)));
  ::SendMessageA(ToolBar, TB_SETBUTTONSIZE, 0,
                 MAKELONG(size + Scaled(ButtonPaddingX), size + Scaled(ButtonPaddingY)));

  HFONT oldFont = FieldFont;
  const LOGFONTA font = MessageLogFont(GetDpi());
  FieldFont = ::CreateFontIndirectA(&font);
  for (TItem& item : Items) AddToControl(item);
  if (oldFont) ::DeleteObject(oldFont);
  FitHeight();
}

TControlBar::TPointerWatch::TPointerWatch(TControlBar& bar) : TWindow(&bar), Bar(bar) {
  // The watch makes no window of its own with the bar; SetupWindow attaches it to the tool bar
  // control.
  SetCreateWithParent(false);
}

bool TControlBar::TPointerWatch::EvMouseMove(unsigned /*modKeys*/, POINT point) {
  // The system reports the pointer's leaving once per request, so tracking is asked for again on
  // the first move after each WM_MOUSELEAVE.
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

// The fields are children of the tool bar control, so their colour messages go there and not to
// the bar. The watch answers them with the bar's colours.
bool TControlBar::TPointerWatch::EvCtlColor(HDC dc, HWND control, UINT message, HBRUSH& brush) {
  return ControlColours(dc, control, message, brush);
}

// Turns a pointer position, in the control's coordinates, into a hint. Separators, fields and
// empty space count as id 0, which brings back the status text.
void TControlBar::PointerAt(POINT point) {
  int index =
      static_cast<int>(::SendMessageA(ToolBar, TB_HITTEST, 0, reinterpret_cast<LPARAM>(&point)));
  unsigned id = 0;
  TBBUTTON button{};
  if (index >= 0 && ::SendMessageA(ToolBar, TB_GETBUTTON, static_cast<WPARAM>(index),
                                   reinterpret_cast<LPARAM>(&button)))
    id = (button.fsStyle & BTNS_SEP) ? 0 : static_cast<unsigned>(button.idCommand);
  // Moves within one button end here, so the hint is not set again for each of them.
  if (id == HotId) return;
  HotId = id;
  if (id)
    ShowButtonHint(id);
  else if (TDecoratedFrame* frame = Frame())
    frame->RestoreHint();
}

void TControlBar::PointerLeft() {
  if (!HotId) return;
  HotId = 0;
  if (TDecoratedFrame* frame = Frame()) frame->RestoreHint();
}

int TControlBar::AddImage(unsigned id) {
  // The pictures for a dark bar wherever the bar's face is dark, high
  // contrast included.
  const bool dark = IsDarkColour(Theme().GetPalette().Face);
  return AddButtonImage(Images, DisabledImages, id, ImageSize.cx, dark);
}

// Adds exactly one tool bar button for each item, whatever its kind. PlaceFields and its index
// rely on that.
void TControlBar::AddToControl(TItem& item) {
  if (item.FieldId) {
    AddField(item);
    return;
  }
  TBBUTTON button{};
  if (item.Id) {
    // Without a picture of its own a button uses the one with its command's number.
    button.iBitmap = AddImage(item.Picture ? item.Picture : item.Id);
    button.idCommand = static_cast<int>(item.Id);
    // Takes over the last known state, so a rebuilt button does not light up until the next idle
    // pass.
    button.fsState = item.Enabled ? TBSTATE_ENABLED : 0;
    button.fsStyle = BTNS_BUTTON;
  } else {
    // For a separator the control reads this member as a width in pixels, not as a picture index.
    button.iBitmap = Scaled(item.Width);
    button.fsStyle = BTNS_SEP;
  }
  ::SendMessageA(ToolBar, TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&button));
}

// A separator as wide as the field, with the static laid over it.
void TControlBar::AddField(TItem& item) {
  HDC dc = ::GetDC(ToolBar);
  // The text is measured in the font the field will show, not in the one the device context comes
  // with.
  HGDIOBJ previous = ::SelectObject(dc, FieldFont);
  TEXTMETRICA metrics{};
  ::GetTextMetricsA(dc, &metrics);
  ::SelectObject(dc, previous);
  ::ReleaseDC(ToolBar, dc);
  // Ten characters averaging 7 pixels, with margins of 3 on both sides and 2 for the border, make
  // 70 + 6 + 2 = 78 pixels at 96 dots per inch.
  const int width = metrics.tmAveCharWidth * item.FieldChars + 2 * Scaled(FieldMargin) + 2;
  item.Width = ScaleFromDpi(width, GetDpi());

  TBBUTTON button{};
  button.iBitmap = width;
  button.fsStyle = BTNS_SEP;
  ::SendMessageA(ToolBar, TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&button));
  item.Field = ::CreateWindowExA(
      0, "STATIC", item.FieldText.c_str(),
      WS_CHILD | WS_VISIBLE | SS_SUNKEN | SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX, 0, 0, width,
      metrics.tmHeight + 2 * Scaled(FieldMargin), ToolBar,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(item.FieldId)), GetModuleInstance(), nullptr);
  if (item.Field)
    ::SendMessageA(item.Field, WM_SETFONT, reinterpret_cast<WPARAM>(FieldFont), FALSE);
  PlaceFields();
}

// Each field over its separator, wherever the wrapping has put it.
void TControlBar::PlaceFields() {
  // Counts the items and serves as the button index too, because each item has one button in the
  // same order. During a rebuild the items not yet added have no field and are passed over.
  int index = 0;
  for (const TItem& item : Items) {
    if (item.Field) {
      RECT place{};
      ::SendMessageA(ToolBar, TB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&place));
      RECT field{};
      ::GetWindowRect(item.Field, &field);
      const int height = field.bottom - field.top;
      // Centres the field on its row: a separator from 0 to 30 puts a field 20 high at 5. A field
      // higher than a first row starts at 0 instead of above the control.
      const int top = std::max<int>(0, (place.bottom + place.top - height) / 2);
      ::SetWindowPos(item.Field, nullptr, place.left, top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ++index;
  }
}

int TControlBar::GetRows() const {
  return ToolBar ? static_cast<int>(::SendMessageA(ToolBar, TB_GETROWS, 0, 0)) : 0;
}

// Sizes the control to the bar's width, measures how far down the wrapped buttons reach, and makes
// the control and then the bar that high. Does nothing before the control exists.
void TControlBar::FitHeight() {
  // Sizing the control may lead back here; such a call returns at once.
  if (!ToolBar || Fitting) return;
  Fitting = true;
  const RECT client = GetClientRect();
  // The control wraps its buttons at its width; its height then follows the
  // lowest button.
  ::SetWindowPos(ToolBar, nullptr, 0, 1, client.right, std::max<int>(1, client.bottom - 1),
                 SWP_NOZORDER | SWP_NOACTIVATE);
  ::SendMessageA(ToolBar, TB_AUTOSIZE, 0, 0);
  int lowest = 0;
  const int count = static_cast<int>(::SendMessageA(ToolBar, TB_BUTTONCOUNT, 0, 0));
  for (int index = 0; index < count; ++index) {
    RECT item{};
    if (::SendMessageA(ToolBar, TB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&item)))
      lowest = std::max<int>(lowest, item.bottom);
  }
  // Without items there is nothing to measure, so the bar gets the height of one row of buttons.
  if (lowest == 0) lowest = ImageSize.cy + Scaled(ButtonPaddingY);
  ::SetWindowPos(ToolBar, nullptr, 0, 1, client.right, lowest, SWP_NOZORDER | SWP_NOACTIVATE);
  PlaceFields();
  // The control starts at 1, which leaves one pixel above and one below: buttons down to 30 make a
  // bar 32 high.
  const int height = lowest + 2;
  RECT own = GetWindowRect();
  // Cleared before the bar is resized, so the EvSize that follows can fit once more. It finds the
  // height already right and stops.
  Fitting = false;
  // This test ends the circle of Layout moving the bar, EvSize fitting it and FitHeight asking for
  // a layout. If the frame is in the middle of its layout, the call below just marks it for
  // another pass.
  if (own.bottom - own.top != height) {
    ::SetWindowPos(Handle, nullptr, 0, 0, own.right - own.left, height,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (TDecoratedFrame* frame = Frame()) frame->Layout();
  }
}

bool TControlBar::EvSize(unsigned /*sizeType*/, int /*width*/, int /*height*/) {
  FitHeight();
  return false;
}

bool TControlBar::EvEraseBkgnd(HDC dc) {
  const RECT client = GetClientRect();
  ::FillRect(dc, &client, Theme().Brush(Theme().GetPalette().Face));
  return true;
}

bool TControlBar::EvCtlColor(HDC dc, HWND control, UINT message, HBRUSH& brush) {
  return ControlColours(dc, control, message, brush);
}

void TControlBar::DpiChanged(unsigned /*dpi*/) {
  // Pictures, padding, font and field widths all depend on the resolution.
  Rebuild();
}

void TControlBar::ColoursChanged() {
  if (ToolBar) {
    // The tooltips' look; the system draws them dark where it can.
    Theme().ApplyControlLook(reinterpret_cast<HWND>(::SendMessageA(ToolBar, TB_GETTOOLTIPS, 0, 0)));
  }
  // The pictures are chosen by whether the face is dark, so a new palette needs them made again.
  Rebuild();
  Invalidate();
  if (ToolBar) ::InvalidateRect(ToolBar, nullptr, TRUE);
}

TDecoratedFrame* TControlBar::Frame() const {
  // Null when the parent is another kind of window; callers test for it, and the bar then works
  // without hints and tooltips.
  return dynamic_cast<TDecoratedFrame*>(Parent);
}

void TControlBar::ShowButtonHint(unsigned id) {
  if (TDecoratedFrame* frame = Frame()) frame->ShowHint(id);
}

void TControlBar::EnableTooltips(bool enable) {
  ShowTooltips = enable;
  if (!ToolBar) return;
  HWND tips = reinterpret_cast<HWND>(::SendMessageA(ToolBar, TB_GETTOOLTIPS, 0, 0));
  if (tips) ::SendMessageA(tips, TTM_ACTIVATE, enable ? TRUE : FALSE, 0);
}

bool TControlBar::IsButtonEnabled(unsigned commandId) const {
  // The control knows the current state; before it exists the item's own flag answers.
  if (ToolBar) return ::SendMessageA(ToolBar, TB_ISBUTTONENABLED, commandId, 0) != 0;
  for (const TItem& item : Items)
    if (item.Id == commandId) return item.Enabled;
  return false;
}

bool TControlBar::IdleAction(long idleCount) {
  // Once per idle period is enough, so later passes are skipped and no further ones are asked for.
  if (idleCount != 0 || !ToolBar) return false;
  TWindow* router = Parent ? Parent : this;
  for (TItem& item : Items) {
    if (!item.Id) continue;
    TButtonEnabler enabler(item.Id, ToolBar, item.Enabled);
    // The parent passes the enabler on to whoever handles the command, and the answer reaches the
    // button through Enable and SetCheck. Without a parent the bar routes it itself.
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
  if (header.code == NM_CUSTOMDRAW && header.hwndFrom == ToolBar) {
    result = CustomDraw(reinterpret_cast<NMTBCUSTOMDRAW&>(header));
    return true;
  }
  // The tooltip asks in the ANSI or the wide form, and each has its own structure to fill.
  if (header.code == TTN_GETDISPINFOA || header.code == TTN_GETDISPINFOW) {
    TDecoratedFrame* frame = Frame();
    // idFrom is the command id of the button, and the tooltip is the part of its text after the
    // newline. The result is kept in a member because the tooltip reads it after this method has
    // returned.
    TooltipText = (ShowTooltips && frame) ? TDecoratedFrame::TooltipPart(frame->GetCommandText(
                                                static_cast<unsigned>(header.idFrom)))
                                          : std::string();
    if (header.code == TTN_GETDISPINFOA) {
      NMTTDISPINFOA& info = reinterpret_cast<NMTTDISPINFOA&>(header);
      info.hinst = nullptr;
      info.lpszText = &TooltipText[0];
    } else {
      NMTTDISPINFOW& info = reinterpret_cast<NMTTDISPINFOW&>(header);
      // The length -1 converts the closing null too. Text too long for the buffer gives 0 and may
      // leave it without an end, so the tip is then emptied.
      int length = ::MultiByteToWideChar(CP_ACP, 0, TooltipText.c_str(), -1, WideTooltipText,
                                         static_cast<int>(std::size(WideTooltipText)));
      if (length == 0) WideTooltipText[0] = L'\0';
      info.hinst = nullptr;
      info.lpszText = WideTooltipText;
    }
    result = 0;
    return true;
  }
  return false;
}

LRESULT TControlBar::CustomDraw(NMTBCUSTOMDRAW& draw) {
  // Light and high contrast: the system's own look.
  if (!Theme().IsDark()) return CDRF_DODEFAULT;
  // Without this answer the control would not ask about the single buttons.
  if (draw.nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
  if (draw.nmcd.dwDrawStage != CDDS_ITEMPREPAINT) return CDRF_DODEFAULT;
  const TPalette& palette = Theme().GetPalette();
  const UINT state = draw.nmcd.uItemState;
  // A checked button looks like a pressed one, and pressed wins over hot. A disabled button does
  // not light up under the pointer.
  const bool pressed = (state & (CDIS_SELECTED | CDIS_CHECKED)) != 0;
  const bool hot = (state & CDIS_HOT) != 0 && (state & CDIS_DISABLED) == 0;
  if (pressed || hot) {
    HBRUSH brush = Theme().Brush(pressed ? palette.Pressed : palette.Hot);
    HGDIOBJ oldBrush = ::SelectObject(draw.nmcd.hdc, brush);
    // No outline is wanted. With the null pen the shape comes out one pixel smaller, which the + 1
    // at the right and bottom makes up for.
    HGDIOBJ oldPen = ::SelectObject(draw.nmcd.hdc, ::GetStockObject(NULL_PEN));
    const RECT& rect = draw.nmcd.rc;
    const int corner = Scaled(6);
    ::RoundRect(draw.nmcd.hdc, rect.left, rect.top, rect.right + 1, rect.bottom + 1, corner,
                corner);
    ::SelectObject(draw.nmcd.hdc, oldPen);
    ::SelectObject(draw.nmcd.hdc, oldBrush);
  }
  draw.clrText = ToColorRef(palette.FaceText);
  draw.clrTextHighlight = ToColorRef(palette.FaceText);
  draw.clrBtnFace = ToColorRef(palette.Face);
  draw.clrBtnHighlight = ToColorRef(palette.Hot);
  // The control still draws picture and text, but leaves out its own edges, background, pressed
  // offset and etched look, which would cover or clash with the shape drawn above.
  return CDRF_DODEFAULT | TBCDRF_NOEDGES | TBCDRF_NOBACKGROUND | TBCDRF_NOOFFSET |
         TBCDRF_NOETCHEDEFFECT;
}
