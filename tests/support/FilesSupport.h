// Helpers of the tests that read and write document files: a file sink that
// records what a transfer showed, and the clock of the progress display.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "files/FileSink.h"

class RecordingSink : public TUFileSink {
public:
  bool GetPassword(std::string& password) override;
  TUAnswer Ask(unsigned questionId, bool withCancel, const std::string& argument1,
               const std::string& argument2) override;
  void ShowMessage(unsigned messageId) override {
    ShowMessageWith(messageId, std::string(), std::string());
  }
  void ShowMessageWith(unsigned messageId, const std::string& argument1,
                       const std::string& argument2) override {
    Messages.push_back(messageId);
    Arguments.push_back(argument1);
    SecondArguments.push_back(argument2);
  }
  void ShowStatus(const std::string& text) override {
    Statuses.push_back(text);
    if (Busy == 0) ++StatusesWhileIdle;
  }
  void ClearHint() override { ++HintsCleared; }
  void ShowBusy(bool busy) override;

  // Passwords handed out in turn; when they run out, GetPassword fails.
  std::vector<std::string> Passwords;
  int PasswordRequests = 0;
  // Answers given in turn; when they run out, No, or Cancel where offered.
  std::vector<TUAnswer> Answers;
  std::vector<unsigned> Questions;
  std::vector<std::string> QuestionArguments;  // "first|second", one per question
  std::vector<unsigned> Messages;
  std::vector<std::string> Arguments;  // one per message; empty when it had none
  std::vector<std::string> SecondArguments;
  std::vector<std::string> Statuses;
  int HintsCleared = 0;
  int Busy = 0;               // how deep the busy state is now
  int BusySpells = 0;         // times it began
  int StatusesWhileIdle = 0;  // progress shown while not busy
  // Called at each question, before it is answered: what the user sees then.
  std::function<void()> OnQuestion;
};

// The clock every progress display reads, for as long as the object lives:
// it starts at `start` and each reading moves it on by `step` milliseconds
// (a step of TUProgress::Interval shows every count).
class TestClock {
public:
  explicit TestClock(std::uint32_t start = 0, std::uint32_t step = 0);
  ~TestClock();
  TestClock(const TestClock&) = delete;
  TestClock& operator=(const TestClock&) = delete;

  void Set(std::uint32_t now) { Now = now; }

private:
  static std::uint32_t Read();
  static std::uint32_t Now;
  static std::uint32_t Step;
  std::uint32_t (*Previous)();
};
