#include "shell/shell.h"

#include <algorithm>
#include <array>

#include "core/editor.h"

namespace brimol {

namespace {

// The least free memory a program run asks for.
constexpr uint64_t kMinFree = 8192;

const char* const kDosErrors[] = {
    "Invalid function number",
    "Unable to load COMMAND.COM",
    "Path not found",
    "Too many open files (no handles left)",
    "Access denied",
    "Invalid file handle",
    "Memory control blocks destroyed",
    "Insufficient memory",
    "Invalid memory block address",
    "Invalid environment",
    "Invalid format",
    "Invalid access code",
    "Invalid data",
    "Unrecognized error",
    "Invalid drive was specified",
    "Attempted to remove the current directory",
    "Not same device",
    "No more files",
};

constexpr uint8_t kConsoleColor = 7;
constexpr uint8_t kBannerColor = 14;
constexpr uint8_t kBannerExitColor = 15;

// A framed box of three console rows at column 41, 39 wide, holding one text.
std::string boxRow(uint8_t left, uint8_t fill, uint8_t right) {
  return std::string(40, ' ') + static_cast<char>(left) + std::string(37, static_cast<char>(fill)) +
         static_cast<char>(right);
}

}  // namespace

std::string Shell::dosErrorText(int code) {
  if (code >= 1 && code <= static_cast<int>(std::size(kDosErrors))) return kDosErrors[code - 1];
  return Messages::messageText(code);
}

bool Shell::reportDosError(int code) {
  if (code == 0) return false;
  Platform& p = ed_.platform;
  p.consoleWrite("\a\n***  DOS ERROR: " + dosErrorText(code) + "  ***\n     Press any key to continue . . . ",
                 kConsoleColor);
  p.consoleReadKey();
  p.consoleWrite("\n", kConsoleColor);
  return true;
}

void Shell::runProgramPrompt() {
  Video& video = ed_.video;
  const uint8_t label = ed_.settings.dialogLabelColor();
  video.drawBox(10, 10, 70, 4);
  video.writeStringAt("Run program: ", 11, 12, label);
  video.writeStringAt("Enter program name and parameters (if any)", 12, 12, label);
  ed_.prompts.loadCharSet(CharSet::kFreeText);
  // Commands are passed as typed: on this host they are case-sensitive.
  std::string command = ed_.prompts.inputLine(25, 11, 40, "", false);
  video.removeBox(10, 10, 70, 4);
  if (command.empty() || command == Prompts::escapeString()) return;
  runUnderDos(command);
}

void Shell::runUnderDos(const std::string& command) {
  Platform& p = ed_.platform;
  Messages& messages = ed_.messages;
  Video& video = ed_.video;
  if (p.heap().totalFree() < kMinFree) {
    messages.reportFresh(msg::kNoMemory);
    return;
  }
  std::string comspec = p.getEnv("COMSPEC");
  comspec.erase(0, comspec.find_first_not_of(' '));
  if (comspec.empty()) {
    messages.reportFresh(msg::kComspecError);
    return;
  }
  // The screen as it is now, to be put back afterwards (the shadow does not
  // hold every cell: the scroll bar's thumb of a one-line redraw, for one).
  std::array<Cell, kVideoCells> screen;
  std::copy(p.video(), p.video() + kVideoCells, screen.begin());
  video.writeStringAt("Allocating memory for DOS...            ", 1, 1, ed_.settings.highlightMenuColor);
  // The program may change directory (within itself); the editor goes back
  // to its own afterwards all the same.
  std::string logged;
  p.dos().currentDirectory('\0', logged);

  // The documents stay where they are: the program runs in a process of its
  // own and cannot touch the editor's memory.
  p.consoleBegin();
  Cell* cells = p.video();
  for (int i = 0; i < kVideoCells; ++i) cells[i] = Cell{' ', kConsoleColor};
  p.videoTouched();
  p.consoleClear(kConsoleColor);
  if (command.empty()) {
    p.consoleClear(kBannerColor);
    p.consoleWrite("                    <<<  Type ", kBannerColor);
    p.consoleWrite("EXIT ", kBannerExitColor);
    p.consoleWrite("to return to BRIMOL  >>>", kBannerColor);
    p.consoleWrite("\n", kBannerColor);
  }
  int err = p.execute(comspec, command.empty() ? std::string() : "/c " + command);
  reportDosError(err);
  p.dos().changeDirectory(logged);

  // After a command its output stays in view until a key is pressed; a
  // command run from a macro with more codes queued returns at once.
  if (!command.empty() && ed_.keys.empty()) {
    const uint8_t frame = ed_.settings.dialogFrameColor();
    p.consoleWrite("\n", kConsoleColor);
    p.consoleWrite(boxRow(0xDA, 0xC4, 0xBF) + "\n", frame);
    p.consoleWrite(std::string(40, ' ') + static_cast<char>(0xB3) + " ", frame);
    p.consoleWrite("Press any key to return to BRIMOL...", ed_.settings.dialogLabelColor());
    p.consoleWrite(std::string(1, static_cast<char>(0xB3)) + "\n", frame);
    p.consoleWrite(boxRow(0xC0, 0xC4, 0xD9), frame);
    p.consoleReadKey();
  }
  p.consoleEnd();
  ed_.render.placeCursor();
  std::copy(screen.begin(), screen.end(), p.video());
  p.videoTouched();
}

}  // namespace brimol
