// Document writing: the lines of a document back to disk in the same format,
// Save with its .BAK backup, Save As, Write block, and Quit with its
// questions.
#pragma once

#include <cstdint>
#include <string>

namespace brimol {

class Editor;
struct LineRecord;

class DocumentWriter {
 public:
  explicit DocumentWriter(Editor& ed) : ed_(ed) {}

  // Writes `first` and every line after it to the named file (created or
  // emptied first); errors are reported before it returns false.
  bool writeLines(const std::string& name, LineRecord* first);
  bool save();
  bool saveAs();
  bool writeBlock();
  // The exit command: questions, then either back to editing, closing the
  // current window, or the shutdown sequence.
  void quit();

  // The backup name of a document: its extension replaced by BAK, or .BAK
  // appended to a name without one.
  static std::string backupName(const std::string& documentName);
  // The question asked before a document read only in part replaces its
  // file: it names what the file loses.
  static std::string partialSaveQuestion(long unreadLines);

  std::string saveAsName;

 private:
  // A chain of lines to write that differs from the document's own links:
  // after `first` comes `afterFirst`, after the document line `stopAfter`
  // comes `tail`, and the chain ends after `tail`.
  struct Chain {
    LineRecord* first = nullptr;
    LineRecord* afterFirst = nullptr;
    LineRecord* stopAfter = nullptr;
    LineRecord* tail = nullptr;
  };
  bool writeChain(const std::string& name, LineRecord* first, const Chain* chain);
  // The dialog Save As and Write block share.
  bool saveAsOrBlock(bool block);
  bool writeBlockTo(const std::string& name);
  // Asks before a document read only in part is written over its file.
  bool confirmPartialSave();

  Editor& ed_;
};

}  // namespace brimol
