// File management: the Open File dialog, the directory list, changing drive
// and directory (also the default data directory), copy, rename and delete.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace brimol {

class Editor;

class FileManager {
 public:
  explicit FileManager(Editor& ed) : ed_(ed) {}

  // Opens a document into the current window (the caller has abandoned the
  // old one).  With prompt the name is asked for; without, documentName is
  // opened.  A wildcard name shows the directory list instead.
  void openFile(bool prompt);
  // The directory list; true when a file was chosen and opened from it.
  bool directoryList(bool maskPrompt);
  void changeDirectory(bool defaultDirectory);
  void copyFile();
  void renameFile();
  void deleteFile();
  // Copies a file: the whole kilobytes copied, or -1 on failure (reported).
  long copy(const std::string& source, const std::string& target);

  std::string directoryMask = "*.*";
  std::string copySource;
  std::string copyTarget;
  std::string deleteName;
  std::string renameName;
  std::string directoryText;

 private:
  // Where the parts of the directory list go on a 25-row or a taller screen.
  struct ListLayout {
    int boxHeight = 15;
    int firstRow = 12;  // first row of names
    int rows = 10;      // rows of names on a page
    int hintRow = 22;   // the PgDn hint, later the free space; the key legend below it
    int emptyRow = 15;  // "No entry found"
  };
  enum class Selection { kNextPage, kEscape, kOpened, kKept };

  ListLayout listLayout() const;
  void drawListName(const ListLayout& l, const std::vector<std::string>& page, int i, bool selected);
  void blankListRows(int from, int to);
  Selection selectName(const ListLayout& l, const std::vector<std::string>& page, const std::string& mask,
                       uint16_t shape);
  // Reads keys, upper-cased, until Y or N (or Esc when escapeToo).
  uint8_t readYesNo(bool escapeToo);

  Editor& ed_;
};

}  // namespace brimol
