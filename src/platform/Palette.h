// The program's colours as data: colours and their contrast as WCAG 2
// measures it, the three schemes a window can show (light, dark, high
// contrast), which of them shows, and the dark scheme's palette. The light
// and high-contrast schemes take the system's own colours.
#pragma once

#include <cstdint>

struct TColour {
  std::uint8_t Red = 0;
  std::uint8_t Green = 0;
  std::uint8_t Blue = 0;

  friend bool operator==(TColour a, TColour b) {
    return a.Red == b.Red && a.Green == b.Green && a.Blue == b.Blue;
  }
  friend bool operator!=(TColour a, TColour b) { return !(a == b); }
};

// From 0 for black to 1 for white: the sRGB channels made linear and weighed
// as the eye weighs them.
double RelativeLuminance(TColour colour);
// (lighter + 0.05) / (darker + 0.05): 1 for a colour on itself, 21 for black
// on white.
double ContrastRatio(TColour first, TColour second);
// What normal text needs against its background (WCAG 2, level AA).
constexpr double TextContrast = 4.5;
// Whether text on the colour reads better in white than in black.
bool IsDarkColour(TColour colour);

// The user's choice of colours, as stored (0 to 2).
enum class TColourMode : int { FollowWindows = 0, Light = 1, Dark = 2 };
enum class TScheme { Light, Dark, HighContrast };
// High contrast wins over everything; otherwise the user's choice, which
// when following Windows is the app mode Windows is set to.
TScheme ChooseScheme(TColourMode mode, bool windowsAppsLight, bool highContrast);

// The colours of one scheme by what they paint.
struct TPalette {
  TColour Window;         // the editor's and the list's background
  TColour WindowText;     // their text
  TColour Selection;      // the selected title
  TColour SelectionText;  // its text
  TColour Face;           // the bars, the splitter, dialogs
  TColour FaceText;       // text on them
  TColour GreyText;       // disabled text
  TColour Divider;        // lines between parts, control borders
  TColour Hot;            // a tool-bar button under the mouse
  TColour Pressed;        // a tool-bar button held down or checked
  TColour Workspace;      // around the pages of the print preview
};

const TPalette& DarkPalette();
