// The status indicators the note view keeps up to date: the current note's
// position, the document's encryption level, the read-only mark and the
// modified mark. The frame owns
// the gadgets and installs an implementation; until it does, or after it has
// gone, writing to the indicators does nothing.
#pragma once

#include <cstdio>
#include <string>

#include "resources/Strings.h"

class TIndicators {
public:
  virtual ~TIndicators() = default;

  // "%u/%u": the current note counted from 1 (0 when none) over the count.
  virtual void SetPositionText(const std::string& text) = 0;
  // "AES-256", "Compatible" or empty (EncryptionText).
  virtual void SetEncryptionText(const std::string& text) = 0;
  // "RO" or empty.
  virtual void SetReadOnlyText(const std::string& text) = 0;
  // "#" or empty.
  virtual void SetModifiedText(const std::string& text) = 0;
};

// The program's indicators; null while there are none. The frame sets it when
// its status bar exists and resets it to null before the bar goes.
inline TIndicators* ProgramIndicators = nullptr;

inline std::string PositionText(unsigned position, unsigned count) {
  char text[24];
  std::snprintf(text, sizeof text, "%u/%u", position, count);
  return text;
}

inline void ShowPositionIndicator(unsigned position, unsigned count) {
  if (ProgramIndicators) ProgramIndicators->SetPositionText(PositionText(position, count));
}

// What the encryption indicator shows: the level, or nothing for a document
// that is not encrypted.
inline std::string EncryptionText(bool encrypted, bool strong) {
  if (!encrypted) return std::string();
  return LoadText(strong ? IDS_INDICATOR_STRONG : IDS_INDICATOR_COMPATIBLE);
}

inline void ShowEncryptionIndicator(bool encrypted, bool strong) {
  if (ProgramIndicators) ProgramIndicators->SetEncryptionText(EncryptionText(encrypted, strong));
}

inline void ShowReadOnlyIndicator(bool readOnly) {
  if (ProgramIndicators) ProgramIndicators->SetReadOnlyText(readOnly ? "RO" : "");
}

inline void ShowModifiedIndicator(bool modified) {
  if (ProgramIndicators) ProgramIndicators->SetModifiedText(modified ? "#" : "");
}
