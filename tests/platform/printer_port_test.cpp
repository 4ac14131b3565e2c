// The host's printer ports against real files and commands: the bytes that
// arrive, a printer that takes nothing for a while, targets that are not
// there or fail, and jobs that follow one another in order.
#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "platform/printer_port.h"
#include "support/harness.h"

namespace brimol::test {
namespace {

namespace ps = printerstatus;
using Clock = std::chrono::steady_clock;

std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream o;
  o << f.rdbuf();
  return o.str();
}

// Waits, as the editor's input wait does, until the port has delivered
// everything and its command has ended; false after the time limit.
bool drain(PrinterPort& port, int limitMs = 5000) {
  auto end = Clock::now() + std::chrono::milliseconds(limitMs);
  while (Clock::now() < end) {
    port.service();
    if (!port.finishing()) return true;
    pollfd p{port.waitFd(), POLLOUT, 0};
    ::poll(&p, 1, 10);
  }
  return false;
}

// Prints bytes as a print job does: only while the status says not busy,
// waiting on the port otherwise.  Returns how often the printer was busy.
int printAll(PrinterPort& port, const std::string& bytes, int limitMs = 5000) {
  int busy = 0;
  auto end = Clock::now() + std::chrono::milliseconds(limitMs);
  for (std::size_t i = 0; i < bytes.size() && Clock::now() < end;) {
    uint8_t s = port.status();
    if (s & ps::kIoError) return -1;
    if (!(s & ps::kNotBusy)) {
      ++busy;
      pollfd p{port.waitFd(), POLLOUT, 0};
      ::poll(&p, 1, 10);
      port.service();
      continue;
    }
    port.print(static_cast<uint8_t>(bytes[i++]));
  }
  return busy;
}

std::string sample(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; s.size() < n; ++i) s += "line " + std::to_string(i) + "\r\n";
  return s;
}

TEST(HostPrinterPort, ACommandGetsEveryByteOfAJob) {
  TempDir dir;
  std::string out = dir.path() + "/out.prn";
  PrinterPort port("|cat > '" + out + "'");
  std::string bytes = sample(200000) + std::string("\x1b" "E\x00\xff", 4);
  port.open();
  EXPECT_GE(printAll(port, bytes), 0);
  port.close();
  ASSERT_TRUE(drain(port));
  EXPECT_EQ(port.status(), ps::kReady);
  EXPECT_EQ(slurp(out), bytes);
}

TEST(HostPrinterPort, AFileTargetCollectsJobAfterJob) {
  TempDir dir;
  std::string out = dir.path() + "/lpt.out";
  PrinterPort port(out);
  for (const char* job : {"first\f", "second\f"}) {
    port.open();
    printAll(port, job);
    port.close();
    ASSERT_TRUE(drain(port));
  }
  EXPECT_EQ(slurp(out), "first\fsecond\f");
}

TEST(HostPrinterPort, APipeNobodyReadsIsABusyPrinterAndNothingIsLost) {
  TempDir dir;
  std::string out = dir.path() + "/slow.prn";
  // The command reads nothing for a while: its pipe fills up.
  PrinterPort port("|sleep 0.5; cat > '" + out + "'");
  std::string bytes = sample(300000);
  port.open();
  std::size_t i = 0;
  while (i < bytes.size() && (port.status() & ps::kNotBusy)) port.print(static_cast<uint8_t>(bytes[i++]));
  ASSERT_LT(i, bytes.size());
  EXPECT_EQ(port.status(), ps::kBusy);
  // The wait for a busy printer has a descriptor to sleep on, and it stays
  // quiet while nobody reads.
  pollfd p{port.waitFd(), POLLOUT, 0};
  ASSERT_GE(p.fd, 0);
  EXPECT_EQ(::poll(&p, 1, 100), 0);
  EXPECT_GT(printAll(port, bytes.substr(i)), 0);
  port.close();
  ASSERT_TRUE(drain(port));
  EXPECT_EQ(slurp(out), bytes);
}

TEST(HostPrinterPort, JobsKeepTheirOrderBehindASlowCommand) {
  TempDir dir;
  std::string out = dir.path() + "/queue.prn";
  PrinterPort port("|sleep 0.2; cat >> '" + out + "'");
  port.open();
  printAll(port, "job one\n");
  port.close();
  // The second job starts while the first one's command still sleeps.
  port.open();
  printAll(port, "job two\n");
  port.close();
  ASSERT_TRUE(drain(port));
  EXPECT_EQ(slurp(out), "job one\njob two\n");
}

TEST(HostPrinterPort, TargetsThatAreNotThereOrFail) {
  struct Case {
    const char* what;
    std::string target;
    std::size_t bytes;  // printed before the job closes
    uint8_t status;     // once everything has settled
  } cases[] = {
      {"no target", "", 10, ps::kNotReady},
      {"a device that does not exist", "/dev/brimol-no-such-printer", 10, ps::kNotReady},
      {"a directory", "/", 10, ps::kNotReady},
      {"a command that cannot be found", "|brimol-no-such-command", 10, ps::kNotReady},
      {"a command that ends with an error", "|cat > /dev/null; exit 3", 10, ps::kNotReady},
      {"a command that stops reading", "|head -c 10 > /dev/null", 300000, ps::kFailed},
      {"a PostScript target with nothing behind it", "ps:", 10, ps::kNotReady},
      {"a PostScript command that cannot be found", "ps:|brimol-no-such-command", 10, ps::kNotReady},
      {"a PostScript file in a directory that does not exist", "ps:/brimol-no-such-dir/x.ps", 10, ps::kNotReady},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PrinterPort port(c.target);
    port.open();
    std::string bytes(c.bytes, 'x');
    printAll(port, bytes);
    port.close();
    ASSERT_TRUE(drain(port));
    EXPECT_EQ(port.status(), c.status);
  }
}

TEST(HostPrinterPort, AFailureShowsInTheStatusWhileTheJobRuns) {
  PrinterPort port("|head -c 10 > /dev/null");
  port.open();
  EXPECT_EQ(printAll(port, std::string(300000, 'x')), -1);
  EXPECT_EQ(port.status(), ps::kFailed);
  EXPECT_EQ(port.print('x'), ps::kFailed);
  port.close();
}

TEST(HostPrinterPort, PostScriptTargetsGetOneDocumentPerJob) {
  TempDir dir;
  struct Case {
    std::string target;
    std::string file;
  } cases[] = {
      {"ps:" + dir.path() + "/pages.ps", dir.path() + "/pages.ps"},
      {"ps:|cat > '" + dir.path() + "/piped.ps'", dir.path() + "/piped.ps"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    PrinterPort port(c.target, kA4Paper);
    for (const std::string& job : {std::string("first\r\n\f\r\n"),
                                   std::string("\x1b" "Esecond\x1b" "F\r\n\fthird\r\n\f\r\n")}) {
      port.open();
      EXPECT_GE(printAll(port, job), 0);
      port.close();
      ASSERT_TRUE(drain(port));
      EXPECT_EQ(port.status(), ps::kReady);
    }
    // The second job's document, whole, replaces the first.
    std::string doc = slurp(c.file);
    EXPECT_EQ(doc.rfind("%!PS-Adobe-3.0\n", 0), 0u);
    EXPECT_EQ(doc.find("(first)"), std::string::npos);
    std::size_t bold = doc.find("/Courier-Bold-437 F\n(second)");
    EXPECT_NE(bold, std::string::npos);
    EXPECT_GT(doc.find("%%Page: 2 2"), bold);
    EXPECT_NE(doc.find("(third)"), std::string::npos);
    EXPECT_NE(doc.find("%%DocumentMedia: A4 595 842"), std::string::npos);
    std::string trailer = "%%Pages: 2\n%%EOF\n";
    ASSERT_GE(doc.size(), trailer.size());
    EXPECT_EQ(doc.substr(doc.size() - trailer.size()), trailer);
  }
}

TEST(HostPrinterPort, APostScriptPipeNobodyReadsIsABusyPrinter) {
  TempDir dir;
  std::string out = dir.path() + "/slow.ps";
  PrinterPort port("ps:|sleep 0.5; cat > '" + out + "'");
  std::string bytes = sample(300000);
  port.open();
  EXPECT_GT(printAll(port, bytes), 0);
  port.close();
  ASSERT_TRUE(drain(port));
  std::string doc = slurp(out);
  EXPECT_NE(doc.find("(line 0)"), std::string::npos);
  std::size_t last = bytes.rfind("line ");
  EXPECT_NE(doc.find("(" + bytes.substr(last, bytes.size() - last - 2) + ")"), std::string::npos);
  ASSERT_GE(doc.size(), 6u);
  EXPECT_EQ(doc.substr(doc.size() - 6), "%%EOF\n");
}

}  // namespace
}  // namespace brimol::test
