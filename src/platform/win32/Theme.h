// The program's colours on Windows: which scheme shows (the user's choice,
// Windows' app mode, high contrast over both), its palette and brushes, and
// the parts of the system that follow it: the title bar and the scroll
// bars, dark where the system offers them. Windows before 10 2004 have no
// dark title bar and Windows before 10 1809 no dark scroll bars; there
// those parts stay light, and so does all of it under high contrast, where
// the program paints with the system's colours only.
#pragma once

#include <windows.h>

#include <map>

#include "platform/Palette.h"

COLORREF ToColorRef(TColour colour);
TColour FromColorRef(COLORREF colour);

class TTheme {
public:
  // Where the system's state comes from and how its parts are told; tests
  // put their own in. A missing function leaves that part as it is.
  struct TSystem {
    // Windows' app mode (AppsUseLightTheme under
    // HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize).
    bool (*AppsUseLightTheme)();
    bool (*HighContrast)();
    COLORREF (*SystemColour)(int index);
    // DwmSetWindowAttribute and SetWindowTheme, where the system has them.
    HRESULT(WINAPI* SetWindowAttribute)(HWND, DWORD, LPCVOID, DWORD);
    HRESULT(WINAPI* SetWindowTheme)(HWND, LPCWSTR, LPCWSTR);
  };
  static TSystem RealSystem();

  TTheme();
  ~TTheme();
  TTheme(const TTheme&) = delete;
  TTheme& operator=(const TTheme&) = delete;

  // Answers the system it replaces; the colours are read again.
  TSystem SetSystem(const TSystem& system);
  TColourMode GetMode() const { return Mode; }
  void SetMode(TColourMode mode);
  // Reads Windows' state again; true when the colours changed.
  bool Refresh();

  TScheme GetScheme() const { return Scheme; }
  bool IsDark() const { return Scheme == TScheme::Dark; }
  // Counts the changes of colours, so that a window can tell whether it
  // shows the current ones.
  unsigned GetGeneration() const { return Generation; }
  const TPalette& GetPalette() const { return Palette; }
  // A brush of the colour, kept until the colours change.
  HBRUSH Brush(TColour colour);

  // Tells a top-level window's title bar whether to be dark.
  void ApplyTitleBar(HWND window) const;
  // Gives a control the system's dark look where it has one (scroll bars,
  // buttons, edit fields), or its own look back.
  void ApplyControlLook(HWND control) const;

private:
  TPalette CurrentPalette() const;
  void DropBrushes(std::map<COLORREF, HBRUSH>& brushes);

  TSystem System;
  TColourMode Mode = TColourMode::FollowWindows;
  TScheme Scheme = TScheme::Light;
  TPalette Palette;
  unsigned Generation = 1;
  std::map<COLORREF, HBRUSH> Brushes;
  // Those of the colours before, which a window may still be painting with.
  std::map<COLORREF, HBRUSH> OldBrushes;
};

// The program's one theme.
TTheme& Theme();
// Brings every top-level window of ours on this thread to the colours.
void FollowColoursEverywhere();
