// Background printing: a print job advances one step whenever the keyboard
// finds no key.  Without a job every step does nothing.
#pragma once

#include <string>

namespace brimol {

class Editor;

class PrintJobs {
 public:
  explicit PrintJobs(Editor& ed) : ed_(ed) {}

  // One step of the running job; nothing when no job runs.
  void printStep() {}
  bool jobRunning() const { return running_; }
  // Ends the running job after remainingCopies more copies (0: at once).
  void endPrintJob() { running_ = false; }

  int firstPage = 1;
  int lastPage = 1000;
  int copies = 1;
  int remainingCopies = 0;
  // The file name the print prompt offers (the last one printed).
  std::string printFileName;

 private:
  [[maybe_unused]] Editor& ed_;
  bool running_ = false;
};

}  // namespace brimol
