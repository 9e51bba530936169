// The frame's bars: TControlBar, a horizontal tool bar of bitmap command
// buttons and separators, and TStatusBar, a bottom bar with the message
// text, the Caps Lock and Num Lock indicators and text gadgets.
#pragma once

#include "platform/win32/Window.h"

#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

class TDecoratedFrame;

// A tool bar over the common-controls tool bar. Each button shows a picture
// of its command, starts disabled and follows its command's enabler on idle;
// a click runs the command through the frame's command chain. Pointing at a
// button shows its hint in the frame's status bar; the tooltip is the
// command text after "\n".
//
// The pictures come from the module's resources (platform/win32/ButtonImages.h)
// in the size and the variant (for a light or a dark bar) that suit the
// bar's resolution and colours, taken again when either changes; a disabled
// button shows its picture greyed. Buttons that do not fit in one row wrap
// into the next, and the bar grows to hold every row.
class TControlBar : public TWindow {
public:
  explicit TControlBar(TWindow* parent);
  ~TControlBar() override;

  // The pictures' size in pixels, once the bar exists.
  int GetImageSize() const { return ImageSize.cx; }
  // The rows of buttons the bar shows.
  int GetRows() const;

  void AddButton(unsigned commandId);
  // A button that issues commandId and shows the picture of pictureId.
  void AddButton(unsigned commandId, unsigned pictureId);
  void AddSeparator(int width = 6);
  // A text field with a sunken border, widthInChars characters of the bar's
  // font wide: a static control with the id given, on the bar.
  void AddTextField(int id, int widthInChars);
  void SetFieldText(int id, const std::string& text);
  std::string GetFieldText(int id) const;

  void EnableTooltips(bool enable);
  bool TooltipsEnabled() const { return ShowTooltips; }

  bool IsButtonEnabled(unsigned commandId) const;
  // The common control inside the bar.
  HWND GetToolBarHandle() const { return ToolBar; }

  // Asks the frame's command chain about every button.
  bool IdleAction(long idleCount) override;

protected:
  const char* GetClassName() const override { return "VelControlBar"; }
  void GetWindowClass(WNDCLASSA& windowClass) const override;
  void SetupWindow() override;
  bool EvSize(unsigned sizeType, int width, int height) override;
  bool EvEraseBkgnd(HDC dc) override;
  bool EvNotify(unsigned id, NMHDR& header, LRESULT& result) override;
  bool EvChildNotify(unsigned id, unsigned code, HWND control) override;
  bool EvCtlColor(HDC dc, HWND control, UINT message, HBRUSH& brush) override;
  void DpiChanged(unsigned dpi) override;
  void ColoursChanged() override;

private:
  struct TItem {
    TItem(unsigned id, int width) : Id(id), Width(width) {}
    unsigned Id;  // 0 for a separator or a text field
    int Width;
    bool Enabled = false;
    unsigned Picture = 0;  // 0: the command's own
    int FieldId = 0;       // a text field's control id
    int FieldChars = 0;
    std::string FieldText;
    HWND Field = nullptr;
  };
  void AddToControl(TItem& item);
  void AddField(TItem& item);
  int AddImage(unsigned id);
  // Makes the pictures, buttons and fields afresh for the bar's resolution
  // and colours.
  void Rebuild();
  // Wraps the buttons to the bar's width and takes the height they need.
  void FitHeight();
  void PlaceFields();
  // Paints the buttons on a dark bar, where the system's look is light.
  LRESULT CustomDraw(NMTBCUSTOMDRAW& draw);
  TDecoratedFrame* Frame() const;
  void ShowButtonHint(unsigned id);

  // Watches the pointer over the common control, so that the hint follows
  // it over enabled and disabled buttons alike.
  class TPointerWatch : public TWindow {
  public:
    explicit TPointerWatch(TControlBar& bar);

  protected:
    bool EvMouseMove(unsigned modKeys, POINT point) override;
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    // The text fields are the common control's children.
    bool EvCtlColor(HDC dc, HWND control, UINT message, HBRUSH& brush) override;

  private:
    TControlBar& Bar;
    bool Tracking = false;
  };
  void PointerAt(POINT point);
  void PointerLeft();

  std::vector<TItem> Items;
  std::unique_ptr<TPointerWatch> PointerWatch;
  HWND ToolBar = nullptr;
  HIMAGELIST Images = nullptr;
  HIMAGELIST DisabledImages = nullptr;
  HFONT FieldFont = nullptr;
  SIZE ImageSize = {16, 16};
  bool Fitting = false;
  bool ShowTooltips = true;
  unsigned HotId = 0;
  std::string TooltipText;
  wchar_t WideTooltipText[80] = {};
};

class TStatusBar;

// One field of the status bar.
class TTextGadget {
public:
  enum TAlign { Left, Center, Right };
  // Width in characters of the bar's font; 0 takes the rest of the bar.
  TTextGadget(int widthInChars, TAlign align = Left, bool recessed = true);
  TTextGadget(const TTextGadget&) = delete;
  TTextGadget& operator=(const TTextGadget&) = delete;

  void SetText(const std::string& text);
  const std::string& GetText() const { return Text; }
  int GetWidthInChars() const { return WidthInChars; }
  TAlign GetAlign() const { return Align; }
  bool IsRecessed() const { return Recessed; }
  // Where the gadget was drawn last, in the bar's client coordinates.
  const RECT& GetBounds() const { return Bounds; }

private:
  friend class TStatusBar;
  int WidthInChars;
  TAlign Align;
  bool Recessed;
  std::string Text;
  TStatusBar* Bar = nullptr;
  RECT Bounds = {0, 0, 0, 0};
};

// Left to right: the message gadget (the rest of the bar), the mode
// indicators, then the inserted gadgets in insertion order. A hint (of a
// menu item or a tool-bar button) takes the whole bar while it shows.
// Recessed gadgets are set apart by a line, as the system's bars are now.
class TStatusBar : public TWindow {
public:
  enum TModeIndicator { CapsLock = 1, NumLock = 2 };
  explicit TStatusBar(TWindow* parent, bool recessed = true,
                      unsigned modeIndicators = CapsLock | NumLock);
  ~TStatusBar() override;

  // The bar owns the gadget; answers it for later use.
  TTextGadget& Insert(std::unique_ptr<TTextGadget> gadget);

  void SetText(const std::string& text) { Message.SetText(text); }
  const std::string& GetText() const { return Message.GetText(); }
  TTextGadget& GetMessageGadget() { return Message; }

  // The indicator's state as last shown ("CAPS", "NUM" or blank).
  bool GetModeIndicator(TModeIndicator indicator) const;
  // Reads the keyboard's lock states and redraws what changed.
  void UpdateModeIndicators();

  bool IdleAction(long idleCount) override;
  // Lays the gadgets out again (after a size or font change).
  void PositionGadgets();
  void InvalidateGadget(const TTextGadget& gadget);

  // The message text across the whole bar, the other gadgets hidden.
  void SetHintMode(bool hint);
  bool InHintMode() const { return HintMode; }
  // Where the message text shows: its gadget, or the whole bar for a hint.
  RECT MessageBounds() const;

protected:
  const char* GetClassName() const override { return "VelStatusBar"; }
  void GetWindowClass(WNDCLASSA& windowClass) const override;
  void SetupWindow() override;
  bool EvPaint() override;
  bool EvEraseBkgnd(HDC dc) override;
  bool EvSize(unsigned sizeType, int width, int height) override;
  void DpiChanged(unsigned dpi) override;
  void ColoursChanged() override { Invalidate(); }
  // Answers SB_GETPARTS, SB_GETTEXTA, SB_GETTEXTLENGTHA, SB_GETRECT and
  // SB_ISSIMPLE as the common status bar does, and WM_GETFONT, so that
  // tools outside the bar can read the gadgets.
  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
  // The font and the height for the bar's resolution.
  void FitToDpi();
  void DrawGadget(HDC dc, const TTextGadget& gadget, const RECT& bounds);
  // Message, CAPS, NUM, then the inserted gadgets; null past the end.
  const TTextGadget* GadgetAt(size_t index) const;
  int GadgetWidth(HDC dc, const TTextGadget& gadget) const;
  TTextGadget Message;
  std::unique_ptr<TTextGadget> CapsGadget;
  std::unique_ptr<TTextGadget> NumGadget;
  std::vector<std::unique_ptr<TTextGadget>> Gadgets;
  bool Recessed;
  bool HintMode = false;
  HFONT Font = nullptr;
  int CharWidth = 8;
};
