// Background printing.  A print job prints a document file from disk while
// the user goes on editing: whenever the editor finds no key waiting it runs
// print steps, each passing one byte of the file to the printer (or to an
// output file).  On the way the print codes in the text switch print modes
// through the printer driver's control strings, line ends are counted into
// pages with top and bottom margins, header and footer lines are printed in
// those margins with page numbers, and pages outside the chosen range are
// left out.  A job prints the chosen number of copies and can pause after
// each page or be aborted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "files/host_text.h"
#include "print/printer_driver.h"

namespace brimol {

class Editor;

class PrintJobs {
 public:
  explicit PrintJobs(Editor& ed) : driver(ed), ed_(ed) {}

  // Start-up: no job, the default page range and one copy.
  void reset();

  // --- commands ------------------------------------------------------------
  // F9, ^KP and the Print menu's "Print file": starts a job, or offers to
  // abort the running one.
  void printFileCommand();
  // The Print menu's "deviCe": LPT1, LPT2 or an output file.
  void outputDeviceCommand();
  // The Print menu's "Set printer": the printer driver file prompt.
  void setPrinterCommand();

  // --- the job ---------------------------------------------------------------
  // One step of the running job: at most one byte sent (or one header,
  // footer or dot line taken).  Nothing when no job runs.
  void printStep();
  // Ends the running job; starts the next copy while copies remain.
  void endPrintJob();
  bool jobRunning() const { return running_; }
  // True while a job runs or the printer is still taking what an ended job
  // sent it (leaving the program then loses output, so Quit asks first).
  bool printing() const { return running_ || watchPort_ >= 0; }

  // Called whenever the editor finds no key waiting: runs print steps for a
  // moment (a few milliseconds at most) and returns to the keyboard.
  void background();
  // True while the job can go on at once: the key wait should only look
  // for keys, not sleep.  A job that waits for its printer lets the machine
  // sleep until a key comes or the printer can take more.
  bool wantsSteps() const { return running_ && !blocked_; }

  int remainingCopies = 0;
  // The file name the print prompt offers (the last one printed).
  std::string printFileName;

  PrinterDriver driver;

  // The longest a run of print steps lasts before the keyboard is looked at
  // again, and the steps between looks at the clock.
  static constexpr uint64_t kBatchMs = 2;
  static constexpr int kStepsBetweenClockReads = 512;
  // Steps in one run at most (the clock of the headless machine stands still).
  static constexpr int kMaxBatchSteps = 1 << 16;

 private:
  // A byte waiting to be printed before the next byte of the file.
  struct Pending {
    uint8_t byte;
    bool pause;  // the pause marker after a page's footer, not a byte to print
    int page;
  };
  struct Taken {
    uint8_t byte = 0;
    int page = 1;
    bool pause = false;
  };

  // Print file command from its second step (also the start of every
  // further copy).
  void startJob();
  void abortDialog();
  // Sends a run of ordinary characters from the file to the output file at
  // once, each exactly as a step of its own would; false when the next byte
  // needs a step of its own.
  bool plainRun();
  // Takes the next byte: the pending output first, then the file, whose
  // print codes are interpreted on the way.  False when the job ended.
  bool take(Taken& t);
  // Takes the next byte without interpreting it (for dot lines).
  bool takeRaw(Taken& t);
  // Makes sure the read buffer holds a byte; false at the end of the file or
  // after a read error (which is reported and ends the job).
  bool fillBuffer();
  // Reads the next block of the file into the read buffer, a UTF-8 file
  // decoded into code page 437 codes; a DOS error number, 0 when the read
  // went (inLen_ 0 at the end of the file).
  int readBlock();
  // The byte of the file before the next one to take (0 before the first).
  uint8_t byteBefore() const { return inPos_ > 0 ? inBuf_[inPos_ - 1] : lastBlockByte_; }
  // The next byte of the file without taking it (-1 at its end).
  int peekFile();
  // Skips the line end that follows a page break in the file.
  void skipLineEnd();
  // Replaces a print code by its control string; false when the code
  // produced nothing at all.
  bool interpretCode(uint8_t code, Taken& t);
  void interpretLineFeed();
  void interpretFormFeed(Taken& t);
  void addFooter();
  void beginNewPage();
  void push(uint8_t byte, int page) { pending_.push_back({byte, false, page}); }
  void pushLine(const std::string& line, int page);
  // Takes a header (or footer) line into its slots; false when the job
  // ended on the way.
  bool captureLine(std::string* slots, int& index);

  // Output: the printer port, or the output file through a buffer.
  bool outputIsPort() const { return !toFile_; }
  int openOutput();
  // Sends bytes through the output as DOS would; a DOS error number, 0 when
  // all went.
  int writeOutput(const char* bytes, std::size_t n);
  int writeOutput(const char* s) { return writeOutput(s, std::char_traits<char>::length(s)); }
  int flushFile();
  void closeOutput(bool report);
  void closePrintFile(bool report);
  // Checks a printer status byte as a printing failure; true (reported,
  // job ended) when it is one.
  bool printingFailure(uint8_t status);
  void reportStartError(int dosError);

  int pageBodyEnd() const;  // the line count at which a page's body is full
  bool pagination() const;

  Editor& ed_;
  bool running_ = false;
  bool blocked_ = false;    // the last step found the printer busy or out of paper
  bool reported_ = false;   // a step reported something: the run of steps ends
  bool toFile_ = false;
  bool outputFailed_ = false;  // a write to the output file failed (and was reported)
  int port_ = 0;
  int outHandle_ = -1;
  int inHandle_ = -1;
  std::string jobFileName_;  // the full name of the file the job prints
  std::vector<uint8_t> outBuf_;  // the output file's buffer: outLen_ bytes wait in it
  std::size_t outLen_ = 0;
  std::vector<uint8_t> inBuf_;
  std::size_t inPos_ = 0;
  std::size_t inLen_ = 0;
  bool inEnd_ = false;
  uint8_t lastBlockByte_ = 0;  // the last byte of the block before the one in the buffer
  // A document in UTF-8 is printed as the editor reads it: each character
  // goes to the printer as its code page 437 code.
  bool utf8_ = false;
  hosttext::Utf8Decoder decoder_;
  std::vector<Pending> pending_;
  std::size_t pendingHead_ = 0;
  int lineCount_ = 1;
  int page_ = 1;
  int column_ = 1;
  bool capturing_ = false;
  std::string headers_[5];  // slots 1-4 (slot 1 stays empty)
  std::string footers_[5];
  int headerIndex_ = 1;
  int footerIndex_ = 1;
  bool modes_[8] = {};
  bool paperOutShown_ = false;
  // The port whose printer is still taking an ended job's output.
  int watchPort_ = -1;
};

}  // namespace brimol
