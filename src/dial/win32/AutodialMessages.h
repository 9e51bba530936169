// What autodial tells the user, in the program's message boxes over a window.
#pragma once

#include <windows.h>

#include "dial/Autodial.h"

class TAutodialMessages : public TDialSink {
public:
  explicit TAutodialMessages(HWND owner) : Owner(owner) {}

  void ShowPortError(unsigned messageId, const std::string& portName) override;
  void ShowUnavailable() override;
  void WaitForHandset(const std::string& dialString) override;

private:
  HWND Owner;
};
