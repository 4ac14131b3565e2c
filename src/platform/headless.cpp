/*
 * A script-driven Platform: the test queues keys, actions and timed mouse events, and the editor
 * consumes them as it asks for input while a virtual clock moves forward. An input wait with
 * nothing left throws ScriptExhausted, and so does a delay an hour past the last input taken.
 */
#include "platform/headless.h"

#include <algorithm>

namespace brimol {

HeadlessPlatform::HeadlessPlatform(const std::string& hostRoot, const std::string& hostCwd, int rows, bool ega,
                                   bool vga)
    : ega_(ega), vga_(vga) {
  rows_ = rows;
  dos_ = std::make_unique<DosFileSystem>(hostRoot, hostCwd);
}

// With neither adapter flag set, a tall request leaves the rows as they were.
void HeadlessPlatform::setTallMode(bool tall) {
  if (tall) {
    if (vga_) rows_ = 50;
    else if (ega_) rows_ = 43;
  } else {
    rows_ = 25;
  }
}

void HeadlessPlatform::runActions() {
  // Runs every action at the head of the script, stopping at the first key.
  while (!keys_.empty() && keys_.front().action) {
    auto action = std::move(keys_.front().action);
    keys_.pop_front();
    action();
  }
}

KeyPress HeadlessPlatform::readKey() {
  runActions();
  if (keys_.empty()) throw ScriptExhausted();
  KeyPress k = keys_.front().key;
  keys_.pop_front();
  // Marks input for delay's one-hour check.
  lastInput_ = clock_;
  return k;
}

void HeadlessPlatform::waitForInput(int maxMs) {
  ++waitCount_;
  lastWaitMs_ = maxMs;
  // Only one action runs per wait, so the editor polls keyboard and mouse between two actions in a
  // row.
  if (actionNext()) {
    auto action = std::move(keys_.front().action);
    keys_.pop_front();
    action();
  }
  if (keys_.empty() && mouseEvents_.empty()) throw ScriptExhausted();
  // Any nonzero wait moves the clock by 1 ms, so a wait loop reaches events timed later.
  clock_ += static_cast<uint64_t>(maxMs != 0 ? 1 : 0);
  // With nothing but mouse events still to come, sleep until the first.
  if (keys_.empty()) {
    uint64_t next = mouseEvents_.front().at;
    for (const MouseEvent& e : mouseEvents_) next = std::min(next, e.at);
    if (next > clock_) clock_ = next;
  }
}

void HeadlessPlatform::delay(int ms) {
  clock_ += static_cast<uint64_t>(ms > 0 ? ms : 0);
  if (clock_ - lastInput_ > 3600 * 1000) throw ScriptExhausted();
}

void HeadlessPlatform::pushMousePress(int button, int col, int row, uint64_t atMs) {
  mouseEvents_.push_back({true, button, col, row, atMs});
}

void HeadlessPlatform::pushMouseRelease(int button, int col, int row, uint64_t atMs) {
  mouseEvents_.push_back({false, button, col, row, atMs});
}

MouseButtonInfo HeadlessPlatform::takeMouseEvents(bool press, int button) {
  MouseButtonInfo info;
  for (auto it = mouseEvents_.begin(); it != mouseEvents_.end();) {
    // Takes every due event of that kind; count adds them up, and col and row keep the last one.
    if (it->press == press && it->button == button && it->at <= clock_) {
      ++info.count;
      info.col = it->col;
      info.row = it->row;
      // A release of button 1 clears bit value 2 in the reported state.
      if (!press) mstate_.buttons &= ~(1 << button);
      it = mouseEvents_.erase(it);
    } else {
      ++it;
    }
  }
  if (info.count > 0) lastInput_ = clock_;
  info.buttons = mstate_.buttons;
  return info;
}

MouseButtonInfo HeadlessPlatform::mousePressInfo(int button) { return takeMouseEvents(true, button); }

MouseButtonInfo HeadlessPlatform::mouseReleaseInfo(int button) { return takeMouseEvents(false, button); }

std::string HeadlessPlatform::getEnv(const std::string& name) const {
  auto it = env_.find(name);
  return it == env_.end() ? std::string() : it->second;
}

int HeadlessPlatform::execute(const std::string& program, const std::string& args) {
  executed_.push_back(program + " " + args);
  return onExecute_ ? onExecute_(program, args) : 0;
}

uint8_t HeadlessPlatform::printerStatus(int port) {
  // port & 1 folds every port number onto the two slots.
  int& busy = printerBusy_[port & 1];
  if (busy > 0) {
    --busy;
    return 0x10;
  }
  return printerStatus_[port & 1];
}

uint8_t HeadlessPlatform::printByte(int port, uint8_t byte) {
  uint8_t s = printerStatus_[port & 1];
  // 0x28 catches the 08h and 20h bits of the not-ready, out-of-paper and failed statuses; 90h has
  // neither.
  if (s & 0x28) return s;
  printed_[port & 1] += static_cast<char>(byte);
  return s;
}

}  // namespace brimol
