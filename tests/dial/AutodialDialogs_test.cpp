/*
 * Tests the step between a selected number and a finished call without showing a window: a lambda
 * stands in for the dialog, edits the transfer record and returns whether the user confirmed. The
 * record is built from the selection and the settings, and a confirmed one is dialled through a
 * TAutodial whose port and sink are the two recorders below. The setup tests go from the settings
 * to a record and back into the settings, with ordinary choices first and then with values that
 * the lists and edits could not hold.
 */
#include "dial/AutodialDialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dial/Autodial.h"

namespace {

// A line that takes everything: the story is what reached it.
class TLine : public TDialPort {
public:
  // Opening succeeds for any name and speed, so the story shows what the indexes were turned into:
  // port 0 and speed 4 arrive as "open COM1 9600".
  TOpenResult Open(const std::string& portName, std::uint32_t bitsPerSecond) override {
    Story.push_back("open " + portName + " " + std::to_string(bitsPerSecond));
    return TOpenResult::Opened;
  }
  // The bytes are stored without a label, so an entry compares directly with a modem command.
  TWriteResult Write(const std::string& bytes) override {
    Story.push_back(bytes);
    return TWriteResult::Written;
  }
  void Close() override { Story.push_back("close"); }

  std::vector<std::string> Story;
};

class TQuietSink : public TDialSink {
public:
  // Both kinds of error share one counter, as a successful call needs no more than a check for
  // zero.
  void ShowPortError(unsigned, const std::string&) override { ++Shown; }
  void ShowUnavailable() override { ++Shown; }
  // Returns at once, so the hang-up follows without a wait. An empty Handset afterwards means that
  // no call got as far as this message.
  void WaitForHandset(const std::string& dialString) override { Handset = dialString; }

  int Shown = 0;
  std::string Handset;
};

// Port and Speed are indexes into the lists, not a port number and a rate: 0 is COM1 and 4 is
// 9600. ModemInit and Pulse keep their defaults, which is why the expected stories have no init
// command and dial with ATDT.
TAutodialConfig DialConfig(const std::string& prefix, const std::string& intlPrefix) {
  TAutodialConfig config;
  config.Port = 0;
  config.Speed = 4;
  config.Prefix = prefix;
  config.IntlPrefix = intlPrefix;
  return config;
}

}  // namespace

// Use Prefix has no setting of its own: it starts checked when the prefix setting holds something.
// The two texts are cut at different lengths, 50 sevens to 38 and 25 ones to 19, and are otherwise
// left alone, so letters in a selection reach the dialog.
TEST(AutodialDialogs, TheCallStartsFromTheSelectionAndThePrefixSetting) {
  struct Case {
    const char* Name;
    std::string Selection;
    std::string Prefix;
    std::string Number;
    std::string ShownPrefix;
    bool UsePrefix;
  };
  const Case cases[] = {
      {"a number and a prefix", "555-1234", "9", "555-1234", "9", true},
      {"no prefix: Use Prefix starts cleared", "555", "", "555", "", false},
      {"a 50-character selection gives its first 38", std::string(50, '7'), "",
       std::string(38, '7'), "", false},
      {"a longer prefix than the edit holds", "1", std::string(25, '1'), "1", std::string(19, '1'),
       true},
      {"anything selected is shown as it is", "Bob: 555", "", "Bob: 555", "", false},
  };
  for (const Case& c : cases) {
    const TAutodialDlgXfer record = AutodialCallFrom(c.Selection, DialConfig(c.Prefix, "00"));
    EXPECT_EQ(record.Number, c.Number) << c.Name;
    EXPECT_EQ(record.Prefix, c.ShownPrefix) << c.Name;
    EXPECT_EQ(record.UsePrefix, c.UsePrefix) << c.Name;
  }
}

TEST(AutodialDialogs, DialsWhatTheDialogConfirmedForThisCallOnly) {
  struct Case {
    const char* Name;
    std::string Selection;
    std::string Prefix;
    // What the user leaves in the dialog; an empty number keeps the offered one.
    std::string Number;
    std::string EditedPrefix;
    bool UsePrefix;
    std::string DialCommand;
  };
  const Case cases[] = {
      {"international number with prefix", "+1 (23) 456-78", "9", "", "9", true,
       "ATDT900 1  23  456 78\r\n"},
      {"prefix cleared in the dialog", "+1 (23) 456-78", "9", "", "9", false,
       "ATDT00 1  23  456 78\r\n"},
      {"prefix and number changed for this call", "555", "9", "556", "0,", true, "ATDT0,556\r\n"},
      {"a 50-character selection dials 38", std::string(50, '5'), "", "", "", false,
       "ATDT" + std::string(38, '5') + "\r\n"},
  };
  for (const Case& c : cases) {
    const TAutodialConfig config = DialConfig(c.Prefix, "00");
    TLine line;
    TQuietSink sink;
    TAutodial autodial(line, sink);
    const bool dialled = DialSelection(
        c.Selection, config,
        [&](TAutodialDlgXfer& record) {
          // The record arrives already filled, so leaving Number alone dials what was offered. In
          // the last case that is 38 of the 50 selected characters: the cut was made before the
          // dialog was asked.
          if (!c.Number.empty()) record.Number = c.Number;
          record.Prefix = c.EditedPrefix;
          record.UsePrefix = c.UsePrefix;
          return true;
        },
        autodial);
    EXPECT_TRUE(dialled) << c.Name;
    // The whole story is compared, so an extra write, a second open or a missing close fails as
    // surely as a wrong number.
    EXPECT_EQ(line.Story,
              (std::vector<std::string>{"open COM1 9600", c.DialCommand, "+++ATH\r\n", "close"}))
        << c.Name;
    EXPECT_EQ(sink.Shown, 0) << c.Name;
    EXPECT_EQ(config.Prefix, c.Prefix) << c.Name;
  }
}

TEST(AutodialDialogs, CancelSendsNothingAndLeavesThePortClosed) {
  TLine line;
  TQuietSink sink;
  TAutodial autodial(line, sink);
  // Counts the questions, because a dialog that was never asked would leave the line just as
  // silent.
  int asked = 0;
  EXPECT_FALSE(DialSelection(
      "555", DialConfig("9", "00"),
      [&](TAutodialDlgXfer& record) {
        ++asked;
        EXPECT_EQ(record.Number, "555");
        return false;
      },
      autodial));
  EXPECT_EQ(asked, 1);
  // The message is evaluated only when the check fails, that is when the story has an entry, so
  // front() is not called on an empty vector.
  EXPECT_TRUE(line.Story.empty()) << line.Story.front();
  EXPECT_EQ(sink.Handset, "");
}

TEST(AutodialDialogs, SetupStoresTheListsAsIndexes) {
  TAutodialConfig config;
  // An untouched config gives the first entry of both lists and "00" as the international prefix.
  TAutodialSetupDlgXfer record = AutodialSetupFrom(config);
  EXPECT_EQ(record.Port, 0);
  EXPECT_EQ(record.Speed, 0);
  EXPECT_EQ(record.IntlPrefix, "00");

  // The order of these entries gives the stored indexes their meaning; moving one would make
  // existing settings name another port or speed.
  const std::vector<std::string> ports = DialPortEntries();
  const std::vector<std::string> speeds = DialSpeedEntries();
  EXPECT_EQ(ports, (std::vector<std::string>{"COM1", "COM2", "COM3", "COM4"}));
  EXPECT_EQ(speeds, (std::vector<std::string>{"300", "1200", "2400", "4800", "9600", "19200"}));

  // Choosing "COM3" and "9600".
  record.Port = 2;
  record.Speed = 4;
  record.Prefix = "9,";
  record.IntlPrefix = "011";
  record.ModemInit = "&F E0";
  record.Pulse = true;
  ApplyAutodialSetup(record, config);
  EXPECT_EQ(config.Port, 2);
  EXPECT_EQ(config.Speed, 4);
  EXPECT_EQ(config.Prefix, "9,");
  EXPECT_EQ(config.IntlPrefix, "011");
  EXPECT_EQ(config.ModemInit, "&F E0");
  EXPECT_TRUE(config.Pulse);

  // Reading the settings into a new record closes the circle: the stored indexes must select the
  // same entries again.
  const TAutodialSetupDlgXfer again = AutodialSetupFrom(config);
  EXPECT_EQ(again.Port, 2);
  EXPECT_EQ(again.Speed, 4);
  EXPECT_EQ(again.ModemInit, "&F E0");
  EXPECT_TRUE(again.Pulse);
}

TEST(AutodialDialogs, SetupKeepsWhatTheDialogCannotHold) {
  TAutodialConfig config;
  // The last valid indexes, COM4 and 19200. They differ from the default 0, so a reset would not
  // pass for a kept value.
  config.Port = 3;
  config.Speed = 5;
  TAutodialSetupDlgXfer record = AutodialSetupFrom(config);
  // Lists with nothing selected.
  record.Port = -1;
  // One past the last of the six speeds. An index outside its list, below or above, leaves the old
  // setting in place, while a text that is too long is cut and stored: 30 ones become 19 and 50 X
  // become 39.
  record.Speed = 6;
  record.Prefix = std::string(30, '1');
  record.ModemInit = std::string(50, 'X');
  ApplyAutodialSetup(record, config);
  EXPECT_EQ(config.Port, 3);
  EXPECT_EQ(config.Speed, 5);
  EXPECT_EQ(config.Prefix, std::string(19, '1'));
  EXPECT_EQ(config.ModemInit, std::string(39, 'X'));
}
