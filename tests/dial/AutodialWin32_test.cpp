// Dialling through a real serial port. tools/test joins COM1 to another port
// by a pseudo-terminal pair and names that other end in VEL_MODEM_PEER; the
// tests read there what a modem on COM1 would have received. COM2 is a port
// that cannot be opened. The program's message boxes are answered by a
// watcher thread (MessageBoxWatcher.h), which reads the line while the
// "Dialing" box is up.
#include "dial/win32/AutodialImp.h"
#include "dial/win32/AutodialMessages.h"

#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/UserConfig.h"
#include "dial/DialString.h"
#include "resources/Strings.h"

#include "MessageBoxWatcher.h"
#include "ModemPeer.h"

namespace {

std::string Box(unsigned id, const std::string& argument = std::string()) {
  return "Vel: " + FormatText(id, argument);
}

class AutodialWin32 : public ::testing::Test {
protected:
  void SetUp() override {
    const char* peer = std::getenv("VEL_MODEM_PEER");
    if (!peer || !*peer) GTEST_SKIP() << "no modem line: tools/test sets VEL_MODEM_PEER";
    Peer = std::make_unique<TPeer>(peer);
    ASSERT_TRUE(Peer->IsOpen()) << "cannot open the modem line's far end " << peer;
    Peer->Drain();
  }

  std::unique_ptr<TPeer> Peer;
};

// The settings COM1 holds after a call, read by opening it again.
DCB LineSettings() {
  DCB state{};
  state.DCBlength = sizeof state;
  HANDLE port = CreateFileA("\\\\.\\COM1", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            0, nullptr);
  if (port == INVALID_HANDLE_VALUE) return state;
  GetCommState(port, &state);
  CloseHandle(port);
  return state;
}

}  // namespace

TEST_F(AutodialWin32, ModemGetsTheCommandsAndHangsUpAfterTheHandsetMessage) {
  struct Case {
    const char* Name;
    bool Pulse;
    std::string ModemInit;
    std::string Number;
    std::string Prefix;
    int Speed;
    std::string BeforeHandset;  // what the line carries while "Dialing" is shown
    DWORD Baud;
  };
  const Case cases[] = {
      {"tone, no prefix, no init string", false, "", "555-1234", "", 4, "ATDT555 1234\r\n", 9600},
      {"tone with prefix and init string", false, "&F E0", "555-1234", "9,", 1,
       "AT&F E0\r\nATDT9,555 1234\r\n", 1200},
      {"pulse, no prefix, with init string", true, "Z", "+1 (23) 456-78", "", 5,
       "ATZ\r\nATDP00 1  23  456 78\r\n", 19200},
      {"pulse with prefix, no init string", true, "", "+1 (23) 456-78", "9", 0,
       "ATDP900 1  23  456 78\r\n", 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TAutodialConfig config;
    config.Port = 0;
    config.Speed = c.Speed;
    config.ModemInit = c.ModemInit;
    config.Pulse = c.Pulse;
    const std::string dialString = BuildDialString(c.Number, c.Prefix, !c.Prefix.empty(), "00");

    std::string whileShown;
    TBoxWatcher watcher(GetCurrentThreadId(), [&](const std::string&) {
      whileShown = Peer->Read(c.BeforeHandset.size());
    });
    TAutodialImp port;
    TAutodialMessages messages(nullptr);
    TAutodial autodial(port, messages);
    EXPECT_TRUE(autodial.Call(config, dialString));
    const std::string afterwards = Peer->Read(8);

    EXPECT_EQ(watcher.Texts(), std::vector<std::string>{Box(IDS_DIALING, dialString)});
    EXPECT_EQ(whileShown, c.BeforeHandset);
    EXPECT_EQ(afterwards, "+++ATH\r\n");

    const DCB line = LineSettings();
    EXPECT_EQ(line.BaudRate, c.Baud);
    EXPECT_EQ(line.ByteSize, 8);
    EXPECT_EQ(line.Parity, NOPARITY);
    EXPECT_EQ(line.StopBits, ONESTOPBIT);
  }
}

TEST_F(AutodialWin32, PortThatCannotBeOpenedIsNamedAndNothingIsSent) {
  TAutodialConfig config;
  config.Port = 1;
  config.ModemInit = "Z";
  TBoxWatcher watcher(GetCurrentThreadId());
  TAutodialImp port;
  TAutodialMessages messages(nullptr);
  TAutodial autodial(port, messages);
  EXPECT_FALSE(autodial.Call(config, "555"));
  EXPECT_EQ(watcher.Texts(), std::vector<std::string>{Box(IDS_PORT_OPEN_FAILED, "COM2")});
  EXPECT_EQ(Peer->Read(0), "");
}
