#include "platform/headless.h"

namespace brimol {

HeadlessPlatform::HeadlessPlatform(const std::string& hostRoot, const std::string& hostCwd, int rows, bool ega,
                                   bool vga)
    : ega_(ega), vga_(vga) {
  rows_ = rows;
  dos_ = std::make_unique<DosFileSystem>(hostRoot, hostCwd);
}

void HeadlessPlatform::setTallMode(bool tall) {
  if (tall) {
    if (vga_) rows_ = 50;
    else if (ega_) rows_ = 43;
  } else {
    rows_ = 25;
  }
}

void HeadlessPlatform::runActions() {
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
  return k;
}

void HeadlessPlatform::waitForInput(int maxMs) {
  if (actionNext()) {
    auto action = std::move(keys_.front().action);
    keys_.pop_front();
    action();
  }
  if (keys_.empty() && mouseEvents_.empty()) throw ScriptExhausted();
  clock_ += static_cast<uint64_t>(maxMs > 0 ? 1 : 0);
}

void HeadlessPlatform::pushMousePress(int button, int col, int row) {
  mouseEvents_.push_back({true, button, col, row});
}

void HeadlessPlatform::pushMouseRelease(int button, int col, int row) {
  mouseEvents_.push_back({false, button, col, row});
}

MouseButtonInfo HeadlessPlatform::mousePressInfo(int button) {
  MouseButtonInfo info;
  info.buttons = mstate_.buttons;
  for (auto it = mouseEvents_.begin(); it != mouseEvents_.end();) {
    if (it->press && it->button == button) {
      ++info.count;
      info.col = it->col;
      info.row = it->row;
      it = mouseEvents_.erase(it);
    } else {
      ++it;
    }
  }
  return info;
}

MouseButtonInfo HeadlessPlatform::mouseReleaseInfo(int button) {
  MouseButtonInfo info;
  info.buttons = mstate_.buttons;
  for (auto it = mouseEvents_.begin(); it != mouseEvents_.end();) {
    if (!it->press && it->button == button) {
      ++info.count;
      info.col = it->col;
      info.row = it->row;
      it = mouseEvents_.erase(it);
    } else {
      ++it;
    }
  }
  return info;
}

std::string HeadlessPlatform::getEnv(const std::string& name) const {
  auto it = env_.find(name);
  return it == env_.end() ? std::string() : it->second;
}

int HeadlessPlatform::execute(const std::string& program, const std::string& args) {
  executed_.push_back(program + " " + args);
  return 0;
}

bool HeadlessPlatform::printByte(int port, uint8_t byte) {
  if (!printerReady_[port & 1]) return false;
  printed_[port & 1] += static_cast<char>(byte);
  return true;
}

}  // namespace brimol
