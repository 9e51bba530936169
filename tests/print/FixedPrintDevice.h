// A printing device of fixed-width characters that records what is drawn,
// for the layout's tests and benchmarks. A font's characters are Size / 20
// pixels wide and its lines Size / 10 high (a 10-point font: 10 by 20), so
// that positions can be worked out by hand.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "config/Font.h"
#include "print/PrintDevice.h"

class TFixedPrintDevice : public TUPrintDevice {
public:
  struct TDrawn {
    std::int32_t X;
    std::int32_t Y;
    std::string Text;
    std::string Face;  // the font selected when it was drawn
    bool Tabbed;
    std::int32_t TabOrigin;
  };

  // Characters with a width of their own in every font.
  std::map<unsigned char, std::int32_t> Widths;
  // Added to every character by the exact measurement but not by the
  // cached widths, as kerning or rounding would.
  std::int32_t ExtentBias = 0;
  // The region being drawn; everything when none.
  std::optional<URect> Visible;
  // Whether drawing is recorded (benchmarks leave it off).
  bool Record = true;

  std::vector<TDrawn> Drawn;
  int Measurements = 0;

  TFontMetrics MeasureFont(UFont& font) override {
    TFontMetrics metrics;
    metrics.LineHeight = font.Size() / 10;
    for (int c = 0; c < 256; ++c) metrics.Widths[c] = Width(font, static_cast<unsigned char>(c));
    return metrics;
  }
  void SelectFont(UFont& font) override { Selected = &font; }
  void DeselectFont() override { Selected = nullptr; }

  std::int32_t TabbedExtent(const char* text, std::size_t count, std::int32_t tabWidth) override {
    ++Measurements;
    std::int32_t running = 0;
    for (std::size_t i = 0; i < count; ++i) {
      if (text[i] == '\t')
        running += tabWidth - running % tabWidth;
      else
        running += CharWidth(text[i]) + ExtentBias;
    }
    return running;
  }
  std::int32_t TextExtent(const char* text, std::size_t count) override {
    std::int32_t width = 0;
    for (std::size_t i = 0; i < count; ++i) width += CharWidth(text[i]);
    return width;
  }
  void DrawTabbed(std::int32_t x, std::int32_t y, const char* text, std::size_t count,
                  std::int32_t /*tabWidth*/, std::int32_t tabOrigin) override {
    if (Record) Drawn.push_back({x, y, std::string(text, count), Face(), true, tabOrigin});
  }
  void DrawText(std::int32_t x, std::int32_t y, const char* text, std::size_t count) override {
    if (Record) Drawn.push_back({x, y, std::string(text, count), Face(), false, 0});
  }
  bool IsVisible(const URect& rect) override {
    return !Visible || (rect.Left < Visible->Right && rect.Right > Visible->Left &&
                        rect.Top < Visible->Bottom && rect.Bottom > Visible->Top);
  }

  // The texts drawn so far, in order.
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const TDrawn& drawn : Drawn) texts.push_back(drawn.Text);
    return texts;
  }

private:
  std::int32_t Width(const UFont& font, unsigned char c) const {
    auto found = Widths.find(c);
    return found != Widths.end() ? found->second : font.Size() / 20;
  }
  std::int32_t CharWidth(char c) const {
    return Selected ? Width(*Selected, static_cast<unsigned char>(c)) : 0;
  }
  std::string Face() const { return Selected ? Selected->FaceName() : std::string(); }

  const UFont* Selected = nullptr;
};
