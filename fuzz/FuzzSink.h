// The user interface as the fuzz targets see it: every password asked for
// is the one the encrypted and sealed seeds were written with, and nothing
// is shown.
#pragma once

#include <string>

#include "files/FileSink.h"

class TFuzzSink : public TUFileSink {
public:
  bool GetPassword(std::string& password) override {
    password = "fuzz";
    return true;
  }
  TUAnswer Ask(unsigned, bool withCancel, const std::string&, const std::string&) override {
    return withCancel ? TUAnswer::Cancel : TUAnswer::No;
  }
  void ShowMessage(unsigned) override {}
  void ShowMessageWith(unsigned, const std::string&, const std::string&) override {}
  void ShowStatus(const std::string&) override {}
  void ClearHint() override {}
  void ShowBusy(bool) override {}
};
