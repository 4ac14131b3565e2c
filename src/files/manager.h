// File management: the Open File dialog, the directory list, changing drive
// and directory (also the default data directory), copy, rename and delete.
#pragma once

#include <string>

namespace brimol {

class Editor;

class FileManager {
 public:
  explicit FileManager(Editor& ed) : ed_(ed) {}

  void openFile(bool prompt);
  void directoryList(bool maskPrompt);
  void changeDirectory(bool defaultDirectory);
  void copyFile();
  void renameFile();
  void deleteFile();

  std::string directoryMask = "*.*";
  std::string copySource;
  std::string copyTarget;
  std::string deleteName;
  std::string renameName;
  std::string directoryText;

 private:
  Editor& ed_;
};

}  // namespace brimol
