// Messages and the error report.  Every error is a message number: DOS and
// file-runtime codes are passed on unchanged, the program's own are 21-42
// and 210-242.  A report beeps, shows the text on row 1 with " - Press ESC ",
// waits for Esc and throws away everything queued.
#pragma once

#include <cstdint>
#include <string>

namespace brimol {

class Editor;

namespace msg {
constexpr int kTypeaheadOverflow = 21;
constexpr int kWindowTooSmall = 22;
constexpr int kOnlyWindow = 23;
constexpr int kWordTooLong = 25;
constexpr int kNoBlock = 26;
constexpr int kBlockNotViewable = 27;
constexpr int kInvalidMarker = 28;
constexpr int kMarkerNotSet = 29;
constexpr int kMarkerNotViewable = 30;
constexpr int kInvalidMargin = 31;
constexpr int kNoMemory = 35;
constexpr int kAborted = 37;
constexpr int kNotFound = 38;
constexpr int kReplaceLimit = 39;
constexpr int kPartialRead = 40;
constexpr int kLineTooLong = 41;
constexpr int kFileExists = 42;
constexpr int kDiskReadError = 100;
constexpr int kDiskWriteError = 101;
constexpr int kNeedEga = 219;
constexpr int kMaxTwoWindows = 220;
constexpr int kSecondWindowNotOpen = 221;
constexpr int kComspecError = 225;
constexpr int kNotIniFile = 242;
}  // namespace msg

class Messages {
 public:
  explicit Messages(Editor& ed) : ed_(ed) {}

  static std::string messageText(int n);
  bool report(int n);
  bool reportFresh(int n);
  // Looks for a program file in the current directory, along PATH, in the
  // start-up directory and in the program's data directory; on success name
  // becomes the full path.
  bool findProgramFile(std::string& name);

  int lastReported = 0;

 private:
  Editor& ed_;
};

}  // namespace brimol
