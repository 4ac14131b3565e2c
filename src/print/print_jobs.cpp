#include "print/print_jobs.h"

#include <algorithm>

#include "core/editor.h"
#include "platform/printer_port.h"

namespace brimol {

namespace {

namespace pst = printerstatus;

constexpr uint8_t kLF = 0x0A;
constexpr uint8_t kFF = 0x0C;
constexpr uint8_t kCR = 0x0D;
constexpr uint8_t kSoftCR = 0x8D;
constexpr uint8_t kHeaderCode = 0x08;
constexpr uint8_t kFooterCode = 0x06;

constexpr int kMsgPaperOut = 159;
constexpr int kMsgPrintingError = 213;
constexpr int kMsgPause = 214;
constexpr int kMsgReadError = 216;
constexpr int kMsgNotReady = 228;
constexpr int kMsgWriteError = 240;
constexpr int kMsgSaveFirst = 241;

// DOS critical errors of a device write.
constexpr int kDosNotReady = 152;
constexpr int kDosPaperOut = 159;
constexpr int kDosWriteFault = 160;

constexpr std::size_t kReadSize = 64 * 1024;
constexpr std::size_t kWriteSize = 64 * 1024;

// The print mode a print code switches, or -1 for any other byte.
int modeOfCode(uint8_t c) {
  switch (c) {
    case 0x01: return static_cast<int>(PrintMode::kPatch1);
    case 0x02: return static_cast<int>(PrintMode::kBold);
    case 0x03: return static_cast<int>(PrintMode::kPatch2);
    case 0x04: return static_cast<int>(PrintMode::kDoublestrike);
    case 0x09: return static_cast<int>(PrintMode::kItalics);
    case 0x13:
    case 0x15: return static_cast<int>(PrintMode::kUnderline);
    case 0x14: return static_cast<int>(PrintMode::kSuperscript);
    case 0x16: return static_cast<int>(PrintMode::kSubscript);
    default: return -1;
  }
}

// The order in which modes switched on in skipped pages are switched on
// again before the first printed page.
constexpr PrintMode kRestoreOrder[] = {PrintMode::kPatch1,      PrintMode::kBold,        PrintMode::kPatch2,
                                       PrintMode::kDoublestrike, PrintMode::kItalics,    PrintMode::kUnderline,
                                       PrintMode::kSuperscript,  PrintMode::kSubscript};

uint8_t upperKey(uint8_t c) { return (c >= 'a' && c <= 'z') ? static_cast<uint8_t>(c - 32) : c; }

}  // namespace

void PrintJobs::reset() {
  Settings& s = ed_.settings;
  s.firstPage = 1;
  s.lastPage = 1000;
  s.copies = 1;
  remainingCopies = 0;
  running_ = false;
  blocked_ = false;
}

// --- Print file command ------------------------------------------------------------

void PrintJobs::printFileCommand() {
  if (running_) {
    abortDialog();
    return;
  }
  startJob();
}

void PrintJobs::abortDialog() {
  Video& video = ed_.video;
  video.drawBox(5, 6, 68, 3);
  video.writeStringAt("Abort printing (Y/N):", 7, 7, ed_.settings.dialogLabelColor());
  uint8_t key = upperKey(ed_.keys.waitForKey());
  // The job may have ended while the question waited.
  if (key == 'Y' && running_) {
    remainingCopies = 0;
    writeOutput("\r\n");
    writeOutput("\f\r\n");
    endPrintJob();
  }
  video.removeBox(5, 6, 68, 3);
}

void PrintJobs::reportStartError(int dosError) {
  ed_.messages.report(dosError == kDosNotReady ? kMsgNotReady : dosError);
}

void PrintJobs::startJob() {
  Settings& s = ed_.settings;
  Platform& p = ed_.platform;
  DosFileSystem& dos = p.dos();
  // Every copy of a job goes where the first one went.
  if (remainingCopies == 0) {
    toFile_ = s.outputToFile;
    port_ = s.outputPort & 1;
  }
  // The printer port opens now.  An output file is created only once the
  // file to print is known and open: a cancelled question leaves it alone,
  // and a job never empties the file it is about to print.
  if (!toFile_) {
    p.printerOpen(port_);
    watchPort_ = -1;
  }
  if (remainingCopies == 0) {
    Video& video = ed_.video;
    video.drawBox(5, 6, 68, 3);
    video.writeStringAt("Enter filename to print:", 7, 7, s.dialogLabelColor());
    if (!ed_.doc.documentName.empty()) printFileName = ed_.doc.documentName;
    ed_.prompts.loadCharSet(CharSet::kFileName);
    std::string answer = ed_.prompts.inputLine(32, 7, 40, printFileName, true);
    video.removeBox(5, 6, 68, 3);
    if (answer == Prompts::escapeString() || answer.empty()) {
      closeOutput(false);
      return;
    }
    printFileName = answer.substr(0, 66);
    std::string full = printFileName;
    ed_.reader.expandFileName(full);
    // Printing works from the file on disk: unsaved changes would not be
    // printed.
    const Windows& ws = ed_.windows;
    if ((full == ed_.doc.documentName && ed_.doc.textChanged) ||
        (ws.secondWindowOpen && full == ws.otherDocumentName && ws.otherTextChanged)) {
      ed_.messages.report(kMsgSaveFirst);
      closeOutput(false);
      return;
    }
    jobFileName_ = full;
    remainingCopies = std::max(s.copies, 1);
  }
  int err = dos.open(jobFileName_, OpenMode::kRead, inHandle_);
  if (err) {
    inHandle_ = -1;
    ed_.messages.report(err);
    closeOutput(false);
    remainingCopies = 0;
    return;
  }
  if (toFile_ && outHandle_ < 0) {
    std::string out = s.outputFileName;
    ed_.reader.expandFileName(out);
    // Emptying the file being printed would lose it.
    if (dos.sameFile(out, jobFileName_)) err = doserr::kAccessDenied;
    else err = dos.createStream(out, outHandle_);
    if (err) {
      outHandle_ = -1;
      ed_.messages.report(err);
      closePrintFile(false);
      remainingCopies = 0;
      return;
    }
    outBuf_.resize(kWriteSize);
    outLen_ = 0;
  }
  if (driver.needed || driver.loadedName != s.printerFile) driver.load(s.printerFile);
  // A printer that is not there shows now rather than with the first byte.
  if (s.topMargin == 0 && outputIsPort()) {
    err = writeOutput(" ");
    if (!err) err = writeOutput("\b");
  } else {
    err = 0;
  }
  if (!err && s.firstPage == 1)
    for (int i = 0; i < s.topMargin && !err; ++i) err = writeOutput("\r\n");
  if (err) {
    reportStartError(err);
    closePrintFile(false);
    closeOutput(false);
    remainingCopies = 0;
    return;
  }
  inBuf_.resize(kReadSize);
  inPos_ = inLen_ = 0;
  inEnd_ = false;
  lastBlockByte_ = 0;
  // The file's character set, decided as the editor decides it on reading.
  utf8_ = hosttext::fileCharset(dos, jobFileName_) == hosttext::Charset::kUtf8;
  decoder_.reset();
  pending_.clear();
  pendingHead_ = 0;
  lineCount_ = 1;
  page_ = 1;
  column_ = 1;
  capturing_ = false;
  for (int i = 0; i < 5; ++i) {
    headers_[i].clear();
    footers_[i].clear();
  }
  headerIndex_ = footerIndex_ = 1;
  std::fill(std::begin(modes_), std::end(modes_), false);
  paperOutShown_ = false;
  blocked_ = false;
  running_ = true;
}

// --- the steps ---------------------------------------------------------------------

void PrintJobs::background() {
  Platform& p = ed_.platform;
  if (!running_) {
    // An ended job's output still on its way: a failure that shows only now
    // (a command that ends with an error) is reported all the same.
    if (watchPort_ >= 0) {
      uint8_t s = p.printerStatus(watchPort_);
      if (s & pst::kNotBusy) {
        watchPort_ = -1;
        printingFailure(s);
      }
    }
    return;
  }
  uint64_t start = p.milliseconds();
  blocked_ = false;
  reported_ = false;
  for (int n = 1; running_ && !blocked_ && !reported_; ++n) {
    printStep();
    if (n % kStepsBetweenClockReads == 0 && (n >= kMaxBatchSteps || p.milliseconds() - start >= kBatchMs)) break;
  }
}

void PrintJobs::printStep() {
  if (!running_) return;
  blocked_ = false;
  Platform& p = ed_.platform;
  if (outputIsPort()) {
    uint8_t s = p.printerStatus(port_);
    if (s & pst::kPaperOut) {
      if (!paperOutShown_) {
        ed_.messages.report(kMsgPaperOut);
        reported_ = true;
      }
      paperOutShown_ = true;
      blocked_ = true;
      return;
    }
    if (!(s & pst::kNotBusy)) {
      blocked_ = true;
      return;
    }
    if (printingFailure(s)) return;
  }
  paperOutShown_ = false;
  if (plainRun()) return;
  Taken t;
  if (!take(t)) return;
  // Header lines, then footer lines, then dot lines at the start of a line.
  while (!t.pause && t.byte == kHeaderCode && column_ == 1) {
    if (!captureLine(headers_, headerIndex_) || !take(t)) return;
  }
  headerIndex_ = 1;
  while (!t.pause && t.byte == kFooterCode && column_ == 1) {
    if (!captureLine(footers_, footerIndex_) || !take(t)) return;
  }
  footerIndex_ = 1;
  while (!t.pause && t.byte == '.' && column_ == 1) {
    // A comment line: neither printed nor counted, and the print codes in
    // it switch nothing.
    do {
      if (!takeRaw(t)) return;
    } while (t.pause || t.byte != kLF);
    if (!take(t)) return;
  }
  if (t.pause) {
    // After a page's footer: the user puts in the next sheet.
    if (outputIsPort()) {
      ed_.messages.report(kMsgPause);
      reported_ = true;
    }
    return;
  }
  uint8_t c = t.byte;
  column_ = (c == kCR || c == kLF) ? 1 : std::min(column_ + 1, 1000);
  const Settings& s = ed_.settings;
  if (t.page >= s.firstPage && t.page <= s.lastPage) {
    if (outputIsPort()) {
      printingFailure(p.printByte(port_, c));
    } else {
      outBuf_[outLen_++] = c;
      if (outLen_ == kWriteSize && flushFile() != 0) {
        ed_.messages.report(kMsgWriteError);
        reported_ = true;
        outputFailed_ = true;
        endPrintJob();
      }
    }
  } else if (t.page > s.lastPage) {
    writeOutput("\r\n\r\n\f\r\n");
    endPrintJob();
  }
}

bool PrintJobs::plainRun() {
  if (!toFile_ || pendingHead_ < pending_.size() || inPos_ >= inLen_) return false;
  const Settings& s = ed_.settings;
  if (page_ < s.firstPage || page_ > s.lastPage) return false;
  const bool strip = !s.graphics;
  const uint8_t* p = inBuf_.data() + inPos_;
  const uint8_t* end = inBuf_.data() + std::min(inLen_, inPos_ + (kWriteSize - outLen_));
  uint8_t* const o0 = outBuf_.data() + outLen_;
  uint8_t* o = o0;
  int column = column_;
  for (; p < end; ++p) {
    uint8_t c = *p;
    // Print codes, line ends and page breaks are interpreted by a step.
    if (c < 0x20) break;
    uint8_t v = (strip && c >= 0x80) ? static_cast<uint8_t>(c - 0x80) : c;
    // So is what may begin a header, footer or dot line.
    if (column == 1 && (v == kHeaderCode || v == kFooterCode || v == '.')) break;
    column = (v == kCR || v == kLF) ? 1 : std::min(column + 1, 1000);
    *o++ = v;
  }
  std::size_t n = static_cast<std::size_t>(o - o0);
  if (n == 0) return false;
  outLen_ += n;
  inPos_ += n;
  column_ = column;
  if (outLen_ == kWriteSize && flushFile() != 0) {
    ed_.messages.report(kMsgWriteError);
    reported_ = true;
    outputFailed_ = true;
    endPrintJob();
  }
  return true;
}

bool PrintJobs::captureLine(std::string* slots, int& index) {
  capturing_ = true;
  if (index == 1)
    for (int i = 1; i <= 4; ++i) slots[i].clear();
  std::string work;
  Taken t;
  do {
    if (!take(t)) {
      capturing_ = false;
      return false;
    }
    if (t.pause) continue;
    if (work.size() < 255) work += static_cast<char>(t.byte);
  } while (t.pause || t.byte != kLF);
  column_ = 1;
  index = std::min(index + 1, 4);
  slots[index] = std::move(work);
  capturing_ = false;
  return true;
}

// --- taking bytes --------------------------------------------------------------------

bool PrintJobs::fillBuffer() {
  if (inPos_ < inLen_) return true;
  if (!inEnd_) {
    if (readBlock() != 0) {
      ed_.messages.report(kMsgReadError);
      reported_ = true;
      endPrintJob();
      return false;
    }
    if (inLen_ > 0) return true;
  }
  // The end of the file: the last page leaves the printer.
  writeOutput("\f\r\n");
  endPrintJob();
  return false;
}

int PrintJobs::readBlock() {
  if (inLen_ > 0) lastBlockByte_ = inBuf_[inLen_ - 1];
  inPos_ = inLen_ = 0;
  for (;;) {
    std::size_t got = 0;
    if (int err = ed_.platform.dos().read(inHandle_, inBuf_.data(), inBuf_.size(), got)) return err;
    if (got == 0) {
      inEnd_ = true;
      return 0;
    }
    // Decoded in place; a block that holds only the start of a character
    // gives nothing, and the character is completed by the next one.
    inLen_ = utf8_ ? hosttext::decodeUtf8(decoder_, inBuf_.data(), got, inBuf_.data()) : got;
    if (inLen_ > 0) return 0;
  }
}

int PrintJobs::peekFile() {
  if (inPos_ < inLen_) return inBuf_[inPos_];
  if (inEnd_ || readBlock() != 0 || inLen_ == 0) return -1;
  return inBuf_[0];
}

void PrintJobs::skipLineEnd() {
  // The line end of a page-break line: CR LF, or LF alone in a file with
  // LF line ends.  Text that follows a form feed on its own line is kept.
  int c = peekFile();
  if (c == kCR || (c == kSoftCR && !utf8_)) {
    ++inPos_;
    c = peekFile();
  }
  if (c == kLF) ++inPos_;
}

bool PrintJobs::takeRaw(Taken& t) {
  if (pendingHead_ < pending_.size()) {
    Pending e = pending_[pendingHead_++];
    if (pendingHead_ == pending_.size()) {
      pending_.clear();
      pendingHead_ = 0;
    }
    t = {e.byte, e.page, e.pause};
    return true;
  }
  if (!fillBuffer()) return false;
  t = {inBuf_[inPos_++], page_, false};
  return true;
}

bool PrintJobs::take(Taken& t) {
  for (;;) {
    if (pendingHead_ < pending_.size()) return takeRaw(t);
    if (!fillBuffer()) return false;
    const uint8_t before = byteBefore();
    uint8_t c = inBuf_[inPos_++];
    t = {c, page_, false};
    bool fromFile = true;
    if (c < 0x20) {
      if (modeOfCode(c) >= 0) {
        // Without a valid driver a print code goes to the printer as it is.
        if (!driver.invalid) {
          if (!interpretCode(c, t)) continue;
          fromFile = false;
        }
      } else if (c == kLF) {
        // A line end of LF alone (a file of this host) goes to the printer
        // as CR LF: after LF alone its carriage would not return.  The soft
        // line end 8Dh LF has its return already (in a UTF-8 file it was
        // decoded to CR, and an 8Dh there is the character).
        if (before != kCR && !(before == kSoftCR && !utf8_)) {
          t.byte = kCR;
          push(kLF, page_);
        }
        interpretLineFeed();
      } else if (c == kFF && pagination()) {
        interpretFormFeed(t);
      } else if (c == kFF && ed_.settings.printerPause) {
        pending_.push_back({255, true, page_});
      }
    }
    if (fromFile && t.byte >= 128 && !ed_.settings.graphics) t.byte = static_cast<uint8_t>(t.byte - 128);
    return true;
  }
}

bool PrintJobs::interpretCode(uint8_t code, Taken& t) {
  int m = modeOfCode(code);
  bool on = !modes_[m];
  modes_[m] = on;
  const std::string& s = driver.controlString(static_cast<PrintMode>(m), on);
  if (s.empty()) return false;
  t.byte = static_cast<uint8_t>(s[0]);
  for (std::size_t i = 1; i < s.size(); ++i) push(static_cast<uint8_t>(s[i]), page_);
  return true;
}

void PrintJobs::interpretLineFeed() {
  if (capturing_) return;
  ++lineCount_;
  if (ed_.settings.doubleSpacing) {
    push(kLF, page_);
    ++lineCount_;
  }
  if (pagination() && lineCount_ >= pageBodyEnd()) {
    if (page_ >= ed_.settings.firstPage) addFooter();
    beginNewPage();
  }
}

void PrintJobs::interpretFormFeed(Taken& t) {
  ++lineCount_;
  t.byte = kLF;
  skipLineEnd();
  if (page_ >= ed_.settings.firstPage) {
    while (lineCount_ < pageBodyEnd()) {
      push(kLF, page_);
      ++lineCount_;
    }
    addFooter();
  }
  beginNewPage();
}

bool PrintJobs::pagination() const { return ed_.settings.topMargin + ed_.settings.bottomMargin > 0; }

int PrintJobs::pageBodyEnd() const {
  const Settings& s = ed_.settings;
  return std::max(s.pageLength - s.topMargin - s.bottomMargin, 0) + 1;
}

void PrintJobs::pushLine(const std::string& line, int page) {
  if (line.empty()) {
    push(kLF, page);
    return;
  }
  for (char ch : line) {
    if (ch == '#') {
      for (char d : std::to_string(page % 10000)) push(static_cast<uint8_t>(d), page);
    } else {
      push(static_cast<uint8_t>(ch), page);
    }
  }
}

void PrintJobs::addFooter() {
  const Settings& s = ed_.settings;
  while (lineCount_ < s.pageLength - s.topMargin - 3) {
    push(kLF, page_);
    ++lineCount_;
  }
  int slots = std::min(s.bottomMargin, 4);
  for (int i = 1; i <= slots; ++i) pushLine(footers_[i], page_);
  if (s.printerPause) pending_.push_back({255, true, page_});
}

void PrintJobs::beginNewPage() {
  const Settings& s = ed_.settings;
  lineCount_ = 1;
  ++page_;
  if (page_ == s.firstPage && s.firstPage > 1 && !driver.invalid) {
    for (PrintMode m : kRestoreOrder) {
      if (!modes_[static_cast<int>(m)]) continue;
      for (char ch : driver.controlString(m, true)) push(static_cast<uint8_t>(ch), page_);
    }
  }
  for (int line = 1; line <= s.topMargin; ++line) {
    if (line == 1 || line > 4) push(kLF, page_);
    else pushLine(headers_[line], page_);
  }
  // A page break at the natural end of a page makes no empty page.
  if (peekFile() == kFF) {
    ++inPos_;
    skipLineEnd();
  }
}

// --- ending ----------------------------------------------------------------------------

void PrintJobs::endPrintJob() {
  if (!running_) return;
  running_ = false;
  blocked_ = false;
  closePrintFile(true);
  if (remainingCopies > 0) --remainingCopies;
  // Copies printed to a file follow one another in that file.
  bool another = remainingCopies > 0;
  if (!another || !toFile_ || outputFailed_) closeOutput(true);
  pending_.clear();
  pendingHead_ = 0;
  if (another) startJob();
}

void PrintJobs::closePrintFile(bool report) {
  if (inHandle_ < 0) return;
  int err = ed_.platform.dos().close(inHandle_);
  inHandle_ = -1;
  if (err && report) ed_.messages.report(err);
}

void PrintJobs::closeOutput(bool report) {
  Platform& p = ed_.platform;
  if (!toFile_) {
    p.printerClose(port_);
    // The printer goes on with what it holds; a failure it meets later is
    // still to be reported (one already reported is not shown again).
    if (report && !outputFailed_) watchPort_ = port_;
    outputFailed_ = false;
    return;
  }
  if (outHandle_ < 0) return;
  int err = flushFile();
  int closeErr = p.dos().close(outHandle_);
  outHandle_ = -1;
  outLen_ = 0;
  if ((err || closeErr) && report && !outputFailed_) ed_.messages.report(kMsgWriteError);
  outputFailed_ = false;
}

// --- output ------------------------------------------------------------------------------

int PrintJobs::flushFile() {
  if (outLen_ == 0 || outHandle_ < 0) return 0;
  std::size_t written = 0;
  int err = ed_.platform.dos().write(outHandle_, outBuf_.data(), outLen_, written);
  outLen_ = 0;
  return err;
}

int PrintJobs::writeOutput(const char* bytes, std::size_t n) {
  if (toFile_) {
    if (outHandle_ < 0) return doserr::kInvalidHandle;
    for (std::size_t i = 0; i < n; ++i) {
      outBuf_[outLen_++] = static_cast<uint8_t>(bytes[i]);
      if (outLen_ == kWriteSize)
        if (int err = flushFile()) return err;
    }
    return 0;
  }
  Platform& p = ed_.platform;
  for (std::size_t i = 0; i < n; ++i) {
    uint8_t s = p.printByte(port_, static_cast<uint8_t>(bytes[i]));
    if (s & pst::kPaperOut) return kDosPaperOut;
    if (s & pst::kIoError) return s == pst::kNotReady ? kDosNotReady : kDosWriteFault;
  }
  return 0;
}

bool PrintJobs::printingFailure(uint8_t s) {
  if (!(s & pst::kIoError) && !(s & pst::kPaperOut) && s != kMsgPrintingError) return false;
  int m = (s >= 150 && s <= 162) ? (s == kDosNotReady ? kMsgNotReady : s) : kMsgPrintingError;
  ed_.messages.report(m);
  reported_ = true;
  outputFailed_ = running_;
  endPrintJob();
  return true;
}

// --- the output device and the printer driver file ---------------------------------------

void PrintJobs::outputDeviceCommand() {
  Settings& s = ed_.settings;
  Video& video = ed_.video;
  static const char* const kItems[] = {" LPT1 ", " LPT2 ", " FILE "};
  static const char* const kValues[] = {"LPT1 ", "LPT2 ", "FILE "};
  int choice = s.outputToFile ? 3 : (s.outputPort & 1) + 1;
  auto drawList = [&] {
    for (int i = 1; i <= 3; ++i)
      video.writeStringAt(kItems[i - 1], 10 + i, 9, i == choice ? s.highlightMenuColor : s.normalMenuColor);
  };
  video.drawBox(8, 10, 9, 5);
  drawList();
  uint8_t key;
  do {
    key = upperKey(ed_.keys.waitForKey());
    if (key == 0x05 || key == 0x18) {
      choice = key == 0x05 ? (choice == 1 ? 3 : choice - 1) : (choice == 3 ? 1 : choice + 1);
      // The value of the "deviCe" item in the open Print pull-down follows.
      if (ed_.menu.active) video.writeStringAt(kItems[choice - 1], 9, 34, s.highlightMenuColor);
      drawList();
    }
  } while (key != 13 && key != 27);
  video.removeBox(8, 10, 9, 5);
  if (key == 27) return;
  if (choice == 3) {
    video.drawBox(5, 10, 68, 3);
    video.writeStringAt("Enter output filename:  ", 11, 7, s.dialogLabelColor());
    ed_.prompts.loadCharSet(CharSet::kFileName);
    std::string name = ed_.prompts.inputLine(32, 11, 40, s.outputFileName, true);
    video.removeBox(5, 10, 68, 3);
    if (name == Prompts::escapeString() || name.empty()) return;
    ed_.reader.expandFileName(name);
    if (ed_.platform.dos().fileExists(name)) {
      video.drawBox(5, 9, 68, 3);
      // The question fits the box: a long name shows its last part.
      const std::string tail = " exists.  Overwrite (Y/N)?";
      std::string shown = name;
      std::size_t room = 64 - tail.size();
      if (shown.size() > room) shown = "..." + shown.substr(shown.size() - (room - 3));
      video.writeStringAt(shown + tail, 10, 7, s.dialogLabelColor());
      uint8_t k;
      do k = upperKey(ed_.keys.waitForKey());
      while (k != 'Y' && k != 'N' && k != 27);
      video.removeBox(5, 9, 68, 3);
      if (k != 'Y') return;
    }
    s.outputFileName = name;
    s.outputToFile = true;
  } else {
    s.outputToFile = false;
    s.outputPort = choice - 1;
  }
  std::string& item = ed_.menuTexts.item(menu::kPrint, 5);
  item = item.substr(0, 24) + kValues[choice - 1];
}

void PrintJobs::setPrinterCommand() {
  Settings& s = ed_.settings;
  Video& video = ed_.video;
  video.drawBox(5, 19, 68, 3);
  video.writeStringAt("New Printer File: ", 20, 7, s.dialogLabelColor());
  // The name as a full path: where the driver file is found, else where it
  // would be in the current directory.
  std::string shown = s.printerFile;
  if (!shown.empty()) {
    std::string found = shown;
    if (ed_.messages.findProgramFile(found)) shown = found;
    else ed_.reader.expandFileName(shown);
  }
  ed_.prompts.loadCharSet(CharSet::kFileName);
  std::string name = ed_.prompts.inputLine(25, 20, 40, shown, true);
  video.removeBox(5, 19, 68, 3);
  if (name == Prompts::escapeString()) return;
  s.printerFile = name.substr(0, 66);
  if (!s.printerFile.empty()) driver.load(s.printerFile);
}

}  // namespace brimol
