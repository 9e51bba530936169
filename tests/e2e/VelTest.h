// The base of every test that runs the program: a clean settings key and a
// fresh folder per test, and the steps most tests share.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Documents.h"
#include "VelDriver.h"

namespace e2e {

class VelTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // A path in this test's folder.
  std::string File(const std::string& name) const { return Folder + name; }

  // Starts the program and waits for its main window.
  ::testing::AssertionResult Start(TVelProcess& app, const std::vector<std::string>& arguments,
                                   const std::string& folder = "");
  // Closes the main window and expects the program to end with status 0
  // without asking anything.
  ::testing::AssertionResult CloseQuietly(TVelProcess& app);
  // Expects the program to end with status 0.
  ::testing::AssertionResult Ended(TVelProcess& app);
  // Expects a message box captioned "Vel" saying `text`, and presses OK.
  static ::testing::AssertionResult Acknowledge(TVelProcess& app, const std::string& text);
  // Answers the password dialog: types into its edit and presses OK.
  static ::testing::AssertionResult AnswerPassword(TVelProcess& app, const std::string& password);

  // The status bar's text gadgets: position, encryption level, read-only and
  // modified mark (the last four gadgets). "<unreadable>" when the bar gives
  // no texts.
  static std::string Position(TVelProcess& app) { return Gadget(app, 4); }
  static std::string EncryptionMark(TVelProcess& app) { return Gadget(app, 3); }
  static std::string ReadOnlyMark(TVelProcess& app) { return Gadget(app, 2); }
  static std::string ModifiedMark(TVelProcess& app) { return Gadget(app, 1); }
  static std::string Gadget(TVelProcess& app, int fromEnd);

  // Waits until `read` answers `expected`; the last answer otherwise.
  template <class TRead>
  static std::string WaitFor(const std::string& expected, TRead read) {
    std::string last;
    WaitUntil([&] { return (last = read()) == expected; }, 5000);
    return last;
  }

  std::string Folder;
};

// Tests that work on the three-note document notes.vel in the test's folder.
class ThreeNoteTest : public VelTest {
protected:
  void SetUp() override;

  // Starts the program on notes.vel and waits until the document shows.
  void Open(TVelProcess& app);

  std::string Path;
  std::string Original;  // the file as written
};

// Tests that open a document of their own notes, notes.vel in the test's folder.
class NoteTest : public VelTest {
protected:
  void SetUp() override;

  // Writes `notes` into notes.vel and starts the program on it.
  void Open(TVelProcess& app, const TNoteList& notes);
  // Clicks a title and waits until it is current with `text` in the editor.
  static void Pick(TVelProcess& app, int index, const std::string& text);

  // Waits until the list shows `titles`; the last titles read otherwise.
  static std::vector<std::string> WaitTitles(TVelProcess& app,
                                             const std::vector<std::string>& titles);
  // Waits until item `index` is current and the editor shows `text`.
  static ::testing::AssertionResult WaitCurrent(TVelProcess& app, int index,
                                                const std::string& text);
  // Waits for the dialog "Input Requested" of the program captioned `caption`.
  static TBox WaitInput(TVelProcess& app, const std::string& caption);
  // Nothing appears for a while: no box opens and the program keeps running.
  static ::testing::AssertionResult NoBoxFor(TVelProcess& app, DWORD milliseconds);

  std::string Path;
  std::string Original;  // the file as written
};

}  // namespace e2e
