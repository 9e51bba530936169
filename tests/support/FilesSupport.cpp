/*
 * Replays scripted passwords and answers while logging what was asked, and feeds the progress
 * display a settable counter while a TestClock lives.
 */
#include "FilesSupport.h"

#include "files/Progress.h"

bool RecordingSink::GetPassword(std::string& password) {
  if (PasswordRequests >= static_cast<int>(Passwords.size())) {
    ++PasswordRequests;
    return false;
  }
  password = Passwords[PasswordRequests++];
  return true;
}

TUAnswer RecordingSink::Ask(unsigned questionId, bool withCancel, const std::string& argument1,
                            const std::string& argument2) {
  Questions.push_back(questionId);
  QuestionArguments.push_back(argument1 + "|" + argument2);
  if (OnQuestion) OnQuestion();
  // The question is logged first: with two Answers, the third question gets Cancel or No.
  if (Questions.size() > Answers.size()) return withCancel ? TUAnswer::Cancel : TUAnswer::No;
  return Answers[Questions.size() - 1];
}

void RecordingSink::ShowBusy(bool busy) {
  // Nested calls deepen Busy; only leaving 0 begins a spell.
  if (busy && Busy++ == 0) ++BusySpells;
  if (!busy) --Busy;
}

std::uint32_t TestClock::Now = 0;
std::uint32_t TestClock::Step = 0;

TestClock::TestClock(std::uint32_t start, std::uint32_t step)
    : Previous(TUProgress::SetClock(&TestClock::Read)) {
  Now = start;
  Step = step;
}

TestClock::~TestClock() {
  TUProgress::SetClock(Previous);
}

std::uint32_t TestClock::Read() {
  // Start 100 with step 50 reads 100, 150, 200.
  const std::uint32_t now = Now;
  Now += Step;
  return now;
}
