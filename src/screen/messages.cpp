/*
 * Looks up message texts by number, shows error reports on screen row 1, and finds program files
 * on disk. messageText searches a table that ends at entry 255. report writes the text straight to
 * the screen and waits for Esc. It then marks row 1 stale in the shadow and redraws the status
 * line, so the next draw repaints that row. findProgramFile turns a file name into a full path for
 * loaders such as the printer driver.
 */
#include "screen/messages.h"

#include <utility>

#include "core/editor.h"

namespace brimol {

namespace {

struct MessageEntry {
  int number;
  const char* text;
};

// The message table, in its order; the entry numbered 255 ends it.
const MessageEntry kMessages[] = {
    {2, "File not found"},
    {3, "Path not found"},
    {4, "Too many open files"},
    {5, "File access denied"},
    {12, "Invalid file access code"},
    {15, "Invalid drive number"},
    {16, "Cannot remove current directory"},
    {17, "Cannot rename across drives"},
    {21, "Typeahead buffer overflow"},
    {22, "Window size too small"},
    {23, "Cannot delete the only window"},
    {25, "Word too long for current margins"},
    {26, "No block is defined"},
    {27, "Block is not in a viewable window"},
    {28, "Invalid marker number"},
    {29, "Marker has not been set"},
    {30, "Marker is not in a viewable window"},
    {31, "Invalid margin specification"},
    {35, "No more memory available"},
    {37, "Command aborted"},
    {38, "Not found"},
    {39, "Replace stopped after 32767 replacements"},
    {40, "File too big! Partial file read"},
    {41, "Line too long"},
    {42, "File already exists"},
    {100, "Disk read error"},
    {101, "Disk write error"},
    {102, "File not assigned"},
    {103, "File not open"},
    {104, "File not open for input"},
    {105, "File not open for output"},
    {106, "Invalid numeric format"},
    {150, "Disk is write-protected"},
    {151, "Unknown unit"},
    {152, "Drive not ready"},
    {153, "Unknown command"},
    {154, "CRC error in data"},
    {155, "Bad drive request structure length"},
    {156, "Disk seek error"},
    {157, "Unknown media type"},
    {158, "Sector not found"},
    {159, "Printer out of paper"},
    {160, "Device write fault"},
    {161, "Device read fault"},
    {162, "Hardware failure"},
    {210, "Unable to close target file"},
    {211, "Unable to close source file"},
    {212, "Unable to create \".BAK\" file"},
    {213, "Printing error"},
    {214, "Printer pause"},
    {215, "Error reading macro file"},
    {216, "Error reading print file"},
    {217, "Error closing print file"},
    {218, "Print file not found"},
    {219, "EGA required for 43 line mode"},
    {220, "Maximum of two windows allowed"},
    {221, "Second window not open"},
    {222, "Invalid directory path"},
    {224, "Unable to release memory"},
    {225, "Error loading COMSPEC"},
    {226, "Invalid PRD file"},
    {227, "PRD file not found"},
    {228, "Printer not ready"},
    {229, "Dictionary file not found"},
    {230, "Error reading dictionary file"},
    {231, "Error closing dictionary file"},
    {232, "Not enough memory for RAM dictionary"},
    {233, "Not enough memory for USER dictionary"},
    {234, "Cannot find BRIRAM.DIC"},
    {235, "No more room in BRIAUX.DIC"},
    {236, "Cannot find BRIMAIN.DIC"},
    {237, "Error updating BRIAUX.DIC"},
    {238, "Not enough memory for MAIN dictionary"},
    {240, "Error writing print file"},
    {241, "Save file before printing"},
    {242, "Not a BRIMOL LITE INI file"},
    {255, ""},
};

}  // namespace

std::string Messages::messageText(int n) {
  // Only the low byte counts, so 261 is looked up as 5. Number 255 is never found, and a number
  // missing from the table, such as 44, gives "   Error 44  -  Message not found ".
  n &= 0xFF;
  for (const MessageEntry& e : kMessages) {
    if (e.number == n && n != 255) return e.text;
    if (e.number == 255) break;
  }
  return "   Error " + std::to_string(n) + "  -  Message not found ";
}

bool Messages::report(int n) {
  n &= 0xFF;
  // lastReported is set even for 0. A 0 shows nothing, only enables redraw and returns false.
  lastReported = n;
  if (n != 0) {
    Platform& p = ed_.platform;
    p.beep(1200, 100);
    std::string text = messageText(n) + " - Press ESC ";
    if (text.size() > 80) text.resize(80);
    // This writes to the screen, not the shadow, which is why row 1 is invalidated afterwards. The
    // text is cut to one 80-column row.
    ed_.video.writeStringAt(text, 1, 1, ed_.settings.highlightMenuColor);
    // Keys are read straight from the keyboard and thrown away until an Esc
    // has been read and nothing more is waiting.
    bool sawEsc = false;
    for (;;) {
      KeyPress k = p.readKey();
      if (k.ch == 27 && k.scan != kPastedScan) sawEsc = true;  // a pasted Esc is text
      // Esc ends the wait only once the keyboard is empty, so keys typed after it are read and
      // dropped too.
      if (sawEsc && !p.keyWaiting()) break;
    }
    // The message covered the status line; bring the whole row back.
    ed_.video.invalidateShadow(1, 1, 80);
    if (ed_.windows.current) ed_.status.drawStatusLine(*ed_.windows.current);
    // Dropping the queued keys keeps anything typed before or during the report from running as a
    // command.
    ed_.keys.clear();
  }
  ed_.keys.redrawEnabled = true;
  return n != 0;
}

bool Messages::reportFresh(int n) {
  // This clears queued keys even when n is 0, where report alone leaves them.
  ed_.keys.clear();
  return report(n);
}

bool Messages::findProgramFile(std::string& name) {
  DosFileSystem& dos = ed_.platform.dos();
  // A candidate is accepted only if it exists. name is then replaced by its expanded full path; it
  // is left unchanged when nothing is found.
  auto tryPath = [&](const std::string& candidate) {
    if (!dos.fileExists(candidate)) return false;
    std::string full = candidate;
    ed_.reader.expandFileName(full);
    name = full;
    return true;
  };
  if (tryPath(name)) return true;
  std::string path = ed_.platform.getEnv("PATH");
  std::size_t pos = 0;
  // PATH is split at semicolons, and empty entries, as from "A;;B" or a trailing semicolon, are
  // skipped. Each entry gets a trailing backslash, and the name is appended whole, directory part
  // included.
  while (pos <= path.size()) {
    auto semi = path.find(';', pos);
    std::string dir = path.substr(pos, semi == std::string::npos ? std::string::npos : semi - pos);
    if (!dir.empty()) {
      if (dir.back() != '\\') dir += '\\';
      if (tryPath(dir + name)) return true;
    }
    if (semi == std::string::npos) break;
    pos = semi + 1;
  }
  // The start-up and data directories are tried with the bare file name, cut after the last
  // backslash or colon, so "C:\X\D.PRD" becomes "D.PRD". An empty start-up directory tries the
  // bare name alone.
  std::string base = name;
  auto cut = base.find_last_of("\\:");
  if (cut != std::string::npos) base = base.substr(cut + 1);
  std::string start = ed_.app.startupDirectory;
  if (!start.empty() && start.back() != '\\') start += '\\';
  if (tryPath(start + base)) return true;
  std::string data = ed_.platform.dataDirectory();
  if (!data.empty()) {
    if (data.back() != '\\') data += '\\';
    if (tryPath(data + base)) return true;
  }
  return false;
}

}  // namespace brimol
