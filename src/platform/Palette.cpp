#include "platform/Palette.h"

#include <algorithm>
#include <cmath>

namespace {

double LinearChannel(std::uint8_t value) {
  const double channel = value / 255.0;
  return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

constexpr TColour Rgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return TColour{red, green, blue};
}

}  // namespace

double RelativeLuminance(TColour colour) {
  return 0.2126 * LinearChannel(colour.Red) + 0.7152 * LinearChannel(colour.Green) +
         0.0722 * LinearChannel(colour.Blue);
}

double ContrastRatio(TColour first, TColour second) {
  const double a = RelativeLuminance(first);
  const double b = RelativeLuminance(second);
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

bool IsDarkColour(TColour colour) {
  return ContrastRatio(colour, Rgb(255, 255, 255)) > ContrastRatio(colour, Rgb(0, 0, 0));
}

TScheme ChooseScheme(TColourMode mode, bool windowsAppsLight, bool highContrast) {
  if (highContrast) return TScheme::HighContrast;
  switch (mode) {
    case TColourMode::Light:
      return TScheme::Light;
    case TColourMode::Dark:
      return TScheme::Dark;
    case TColourMode::FollowWindows:
      break;
  }
  return windowsAppsLight ? TScheme::Light : TScheme::Dark;
}

// Near the greys of Windows' own dark mode; every text colour has at least
// 4.5:1 against the background it is drawn on (the tests measure it).
const TPalette& DarkPalette() {
  static const TPalette palette{
      Rgb(30, 30, 30),     // Window
      Rgb(228, 228, 228),  // WindowText
      Rgb(38, 79, 120),    // Selection
      Rgb(255, 255, 255),  // SelectionText
      Rgb(43, 43, 43),     // Face
      Rgb(228, 228, 228),  // FaceText
      Rgb(150, 150, 150),  // GreyText
      Rgb(72, 72, 72),     // Divider
      Rgb(62, 62, 62),     // Hot
      Rgb(80, 80, 80),     // Pressed
      Rgb(20, 20, 20),     // Workspace
  };
  return palette;
}
