/*
 * Checks the order of a call: open the port, send an init command if there is one, send the dial
 * command, show the handset message, hang up and close. The recording port and the recording sink
 * append to one shared list, so what the line did and what the user saw are compared as a single
 * sequence. The port also plays back results set beforehand, which is how the failures of opening
 * and writing are reached.
 */
#include "dial/Autodial.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/UserConfig.h"
#include "resources/Strings.h"

namespace {

using TOpen = TDialPort::TOpenResult;
using TWrite = TDialPort::TWriteResult;

// One story of what the port did and what the user was shown, in order.
using TEvents = std::vector<std::string>;

// A port that does what it is told and writes down what happened to it.
class TRecordingPort : public TDialPort {
public:
  // Holds a reference, so the events must be declared before the port and outlive it. The sink is
  // given the same vector, or the order between the two would be lost.
  explicit TRecordingPort(TEvents& events) : Events(events) {}

  // The entry is made whatever the result, so an open that fails still shows which port and speed
  // were tried.
  TOpenResult Open(const std::string& portName, std::uint32_t bitsPerSecond) override {
    Events.push_back("open " + portName + " " + std::to_string(bitsPerSecond));
    return OpenResult;
  }
  TWriteResult Write(const std::string& bytes) override {
    Events.push_back("write " + bytes);
    // Results are matched by position: {Written, Short} lets the first command through and cuts
    // the second. The count runs on for the life of the port and is not reset by Open or Close.
    const std::size_t index = Writes++;
    return index < WriteResults.size() ? WriteResults[index] : TWrite::Written;
  }
  // Recorded even when nothing is open, so a close too many shows up in the story.
  void Close() override { Events.push_back("close"); }

  TOpenResult OpenResult = TOpen::Opened;
  std::vector<TWriteResult> WriteResults;  // by write, from the first; Written beyond

private:
  TEvents& Events;
  std::size_t Writes = 0;
};

class TRecordingSink : public TDialSink {
public:
  explicit TRecordingSink(TEvents& events) : Events(events) {}
  void ShowPortError(unsigned messageId, const std::string& portName) override {
    // Stores the finished text, so a case reads as the user would see it, for example "show Unable
    // to open port COM2", and a wrong message or port name fails.
    Events.push_back("show " + FormatText(messageId, portName));
  }
  void ShowUnavailable() override { Events.push_back("show unavailable"); }
  void WaitForHandset(const std::string& dialString) override {
    Events.push_back("wait " + dialString);
  }

private:
  TEvents& Events;
};

// Port and speed are indexes: Config(2, 4, ...) opens COM3 at 9600.
TAutodialConfig Config(int port, int speed, const std::string& init, bool pulse) {
  TAutodialConfig config;
  config.Port = port;
  config.Speed = speed;
  config.ModemInit = init;
  config.Pulse = pulse;
  return config;
}

}  // namespace

// A write that fails before the handset message ends the call: nothing more is sent, one message
// is shown and the port is closed last. Refused and Short come to the same here. A failed hang-up
// is shown too, but the number has been dialled by then, so Call still returns true. After a
// failed open there is no close, as the port was not opened.
TEST(Autodial, CallWritesOnlyWhatTheModemNeedsAndShowsEachFailureOnce) {
  struct Case {
    const char* Name;
    TAutodialConfig Config;
    TOpen OpenResult;
    std::vector<TWrite> WriteResults;
    bool Dialled;
    TEvents Expected;
  };
  const Case cases[] = {
      {"tone without init string",
       Config(0, 0, "", false),
       TOpen::Opened,
       {},
       true,
       {"open COM1 300", "write ATDT555 12\r\n", "wait 555 12", "write +++ATH\r\n", "close"}},
      {"pulse with init string",
       Config(2, 4, "&F", true),
       TOpen::Opened,
       {},
       true,
       {"open COM3 9600", "write AT&F\r\n", "write ATDP555 12\r\n", "wait 555 12",
        "write +++ATH\r\n", "close"}},
      {"missing port",
       Config(1, 5, "&F", false),
       TOpen::OpenFailed,
       {},
       false,
       {"open COM2 19200", "show Unable to open port COM2"}},
      // The port closes itself when it cannot be set up.
      {"port refuses its settings",
       Config(3, 1, "", false),
       TOpen::ConfigureFailed,
       {},
       false,
       {"open COM4 1200", "show Unable to configure port COM4"}},
      {"no serial functions",
       Config(0, 2, "", false),
       TOpen::NotImplemented,
       {},
       false,
       {"open COM1 2400", "show unavailable"}},
      {"init string refused",
       Config(0, 3, "Z", false),
       TOpen::Opened,
       {TWrite::Refused},
       false,
       {"open COM1 4800", "write ATZ\r\n", "show Unable to configure port COM1", "close"}},
      {"init string written in part",
       Config(0, 3, "Z", false),
       TOpen::Opened,
       {TWrite::Short},
       false,
       {"open COM1 4800", "write ATZ\r\n", "show Unable to configure port COM1", "close"}},
      {"dial command refused",
       Config(0, 0, "", false),
       TOpen::Opened,
       {TWrite::Refused},
       false,
       {"open COM1 300", "write ATDT555 12\r\n", "show Unable to configure port COM1", "close"}},
      {"dial command written in part",
       Config(0, 0, "Z", true),
       TOpen::Opened,
       {TWrite::Written, TWrite::Short},
       false,
       {"open COM1 300", "write ATZ\r\n", "write ATDP555 12\r\n",
        "show Unable to configure port COM1", "close"}},
      {"hang-up refused after dialling",
       Config(0, 0, "", false),
       TOpen::Opened,
       {TWrite::Written, TWrite::Refused},
       true,
       {"open COM1 300", "write ATDT555 12\r\n", "wait 555 12", "write +++ATH\r\n",
        "show Unable to configure port COM1", "close"}},
  };
  for (const Case& c : cases) {
    TEvents events;
    // A new port for each case, because its write count must start at 0 for WriteResults to line
    // up with the commands.
    TRecordingPort port(events);
    port.OpenResult = c.OpenResult;
    port.WriteResults = c.WriteResults;
    TRecordingSink sink(events);
    TAutodial autodial(port, sink);
    // Call is given a finished dial string: "555 12" goes unchanged behind ATDT or ATDP and into
    // the handset message.
    EXPECT_EQ(autodial.Call(c.Config, "555 12"), c.Dialled) << c.Name;
    EXPECT_FALSE(autodial.IsOpen()) << c.Name;
    EXPECT_EQ(events, c.Expected) << c.Name;
  }
}

// Write returns false in three situations but shows a message in just one of them. Without an open
// port it does not touch the port at all, after a short write it fails silently, and after a
// refusal it names the port.
TEST(Autodial, WriteReportsOnlyARefusal) {
  TEvents events;
  TRecordingPort port(events);
  TRecordingSink sink(events);
  TAutodial autodial(port, sink);

  EXPECT_FALSE(autodial.Write("AT\r\n")) << "not open";
  EXPECT_TRUE(events.empty());

  port.WriteResults = {TWrite::Written, TWrite::Short, TWrite::Refused};
  ASSERT_TRUE(autodial.Open(1, 4));
  EXPECT_EQ(autodial.PortName(), "COM2");
  EXPECT_TRUE(autodial.Write("a"));
  EXPECT_FALSE(autodial.Write("b"));
  EXPECT_FALSE(autodial.Write("c"));
  // There is no "close" in the list: a failed write leaves the port open, and autodial is still
  // alive when the events are compared.
  EXPECT_EQ(events, (TEvents{"open COM2 9600", "write a", "write b", "write c",
                             "show Unable to configure port COM2"}));
}

TEST(Autodial, ClosesAnOpenPortOnceWhenItGoes) {
  TEvents events;
  TRecordingPort port(events);
  TRecordingSink sink(events);
  {
    // The inner block ends this object before the check, so the close made by its destructor is in
    // the list. Of the two Close calls the second does nothing, and the Open after them shows that
    // the object can be used again.
    TAutodial autodial(port, sink);
    ASSERT_TRUE(autodial.Open(0, 0));
    autodial.Close();
    autodial.Close();
    ASSERT_TRUE(autodial.Open(0, 0));
  }
  EXPECT_EQ(events, (TEvents{"open COM1 300", "close", "open COM1 300", "close"}));
}
