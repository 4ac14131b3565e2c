// A printer port of this host.  LPT1 and LPT2 send what is printed to a
// target named by BRIMOL_LPT1 / BRIMOL_LPT2:
//
//   "/dev/usb/lp0", "/path/file"   a device or a file (a file is appended to)
//   "|command"                     the standard input of a shell command
//   "ps:<target>"                  the stream turned into PostScript pages on
//                                  its way to one of the targets above
//
// Each print job is one session: the port opens the target when the job
// opens the port and finishes it (closes the pipe, waits for the command)
// after the job has closed it, so a spooler gets one job per print job.
// Nothing here ever blocks: printed bytes are held in a buffer and handed to
// the target as it takes them; a full buffer (a full pipe, a device that
// takes nothing) is a busy printer.  A session that starts while the one
// before it still has bytes to deliver waits for it, so that output keeps
// its order.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "platform/postscript.h"

namespace brimol {

// Printer status bytes as the BIOS reports them.
namespace printerstatus {
constexpr uint8_t kIoError = 0x08;
constexpr uint8_t kSelected = 0x10;
constexpr uint8_t kPaperOut = 0x20;
constexpr uint8_t kNotBusy = 0x80;
constexpr uint8_t kReady = kNotBusy | kSelected;                 // 90h
constexpr uint8_t kBusy = kSelected;                             // 10h
// Nothing behind the port, or a target that cannot be opened or started:
// 98h, which the print jobs show as "Printer not ready".
constexpr uint8_t kNotReady = kNotBusy | kSelected | kIoError;
// The target failed while printing: "Printing error".
constexpr uint8_t kFailed = kNotBusy | kIoError;                 // 88h
}  // namespace printerstatus

// Turns the printer's byte stream into what a target of another kind takes
// (for "ps:" targets, PostScript pages).
class PortFilter {
 public:
  virtual ~PortFilter() = default;
  // Appends to `out` what the target gets for these printed bytes.
  virtual void feed(const uint8_t* data, std::size_t n, std::string& out) = 0;
  // The job has ended: appends the rest of the target's output.
  virtual void finish(std::string& out) = 0;
};

// The filter for a target prefix ("ps": PostScript pages on that paper);
// null for a prefix there is no filter for, and the port then reports not
// ready.
std::unique_ptr<PortFilter> makePortFilter(const std::string& kind, PaperSize paper);

class PrinterPort {
 public:
  // Bytes held back before the port reads busy.
  static constexpr std::size_t kCapacity = 4096;

  // paper: the sheets a "ps:" target prints on.
  explicit PrinterPort(std::string target = "", PaperSize paper = kLetterPaper);
  ~PrinterPort();
  PrinterPort(const PrinterPort&) = delete;
  PrinterPort& operator=(const PrinterPort&) = delete;

  const std::string& target() const { return target_; }

  // A print job begins and ends.
  void open();
  void close();

  // The status byte for the job that has the port (or had it last).
  uint8_t status();
  // Takes one byte (held until the target takes it); returns the status.
  uint8_t print(uint8_t byte);

  // For the machine's wait: the descriptor that becomes writable when the
  // target can take more (-1 when nothing waits to go out).
  int waitFd() const;
  // Hands over what the target takes without blocking, starts a session
  // whose turn has come, and notes commands that have ended.  True when a
  // busy port may have become ready.
  bool service();
  // True while an ended job still has bytes to deliver or its command runs.
  bool finishing() const;

  // The program ends: every target is closed as it is, commands are given
  // up to graceMs to finish what they took.
  void shutdown(int graceMs);

 private:
  struct Session;

  bool start(Session& s);
  // Writes what it can of the front session; finishes it when it was closed
  // and everything has gone.
  void pump(Session& s);
  void finish(Session& s);
  void reap(Session& s, bool wait);
  void fail(Session& s, uint8_t status);

  std::string target_;
  std::string filterKind_;  // "ps" for "ps:" targets
  std::string path_;        // the target without its filter prefix
  PaperSize paper_;
  std::deque<std::unique_ptr<Session>> sessions_;
};

}  // namespace brimol
