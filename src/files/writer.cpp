#include "files/writer.h"

#include <cstring>

#include "core/editor.h"

namespace brimol {

namespace {

constexpr int kBufferSize = 4096;

uint8_t upperKey(uint8_t c) { return (c >= 'a' && c <= 'z') ? static_cast<uint8_t>(c - 32) : c; }

LineRecord* firstLineOf(LineRecord* l) {
  while (l->prev) l = l->prev;
  return l;
}

}  // namespace

std::string DocumentWriter::backupName(const std::string& documentName) {
  std::size_t nameStart = documentName.find_last_of("\\:");
  nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
  std::size_t dot = documentName.rfind('.');
  // The name is not cut to the DOS limit: a cut name could be another file's.
  if (dot == std::string::npos || dot < nameStart) return documentName + ".BAK";
  return documentName.substr(0, dot + 1) + "BAK";
}

bool DocumentWriter::writeLines(const std::string& name, LineRecord* first) {
  return writeChain(name, first, nullptr);
}

bool DocumentWriter::writeChain(const std::string& name, LineRecord* first, const Chain* chain) {
  DosFileSystem& dos = ed_.platform.dos();
  Messages& messages = ed_.messages;
  int handle = 0;
  int err = dos.create(name, handle);
  if (err) {
    messages.report(err);
    return false;
  }
  const bool formatWS = ed_.settings.formatWS;
  // The text goes out in the form of the file it came from.
  const hosttext::TextForm form = ed_.doc.file.form;
  const std::size_t perChar = form.charset == hosttext::Charset::kUtf8 ? 3 : 1;
  uint8_t buffer[kBufferSize];
  std::size_t used = 0;
  auto flush = [&]() {
    std::size_t written = 0;
    int e = dos.write(handle, buffer, used, written);
    if (!e && written != used) e = doserr::kDiskWriteError;
    if (e) {
      // The unfinished file is thrown away (the old one stays) before the
      // report waits for its key, so nothing is left behind even if the
      // editor is ended then.
      dos.close(handle);
      messages.report(e);
      return false;
    }
    used = 0;
    return true;
  };
  for (LineRecord* l = first; l;) {
    LineRecord* next;
    if (!chain) next = l->next;
    else if (l == chain->first) next = chain->afterFirst;
    else if (l == chain->tail) next = nullptr;
    else if (l == chain->stopAfter) next = chain->tail;
    else next = l->next;
    std::size_t most = perChar * static_cast<std::size_t>(l->capacity) + 2;
    if (used + most > kBufferSize && !flush()) return false;
    used += hosttext::encodeLine(*l, form, formatWS, next == nullptr, buffer + used);
    l = next;
  }
  if (used > 0 && !flush()) return false;
  // Closing puts the new file in place of the old one; a failure there means
  // the file was not written.
  err = dos.close(handle);
  if (err) {
    messages.report(err);
    return false;
  }
  return true;
}

bool DocumentWriter::save() {
  DocumentState& doc = ed_.doc;
  if (doc.documentName.empty()) doc.unnamed = true;
  if (doc.unnamed) return saveAs();
  if (doc.file.partial && !confirmPartialSave()) return false;
  Video& video = ed_.video;
  DosFileSystem& dos = ed_.platform.dos();
  // A file that cannot be written is reported before its backup is touched
  // (an older backup would be lost for nothing).
  int probe = 0;
  int err = dos.open(doc.documentName, OpenMode::kWrite, probe);
  if (err == 0) {
    dos.close(probe);
  } else if (err != doserr::kFileNotFound) {
    ed_.messages.report(err);
    return false;
  }
  uint16_t shape = video.cursorShape();
  video.setCursorShape(kCursorHidden);
  video.drawBox(4, 5, 34, 3);
  video.writeStringAt("Writing the file. Please wait ", 6, 6, ed_.settings.dialogLabelColor());
  bool ok = true;
  if (ed_.settings.makeBackups && doc.documentName.find(".BAK") == std::string::npos && doc.onDisk) {
    std::string bak = backupName(doc.documentName);
    // Whether an old backup is there is asked of the directory, not of an
    // open: a backup that cannot be read must still give way to the new one,
    // or the save would go on and leave the file's old text nowhere.
    if (!dos.fileExists(bak)) {
      // No old backup.  A backup that cannot be made is no reason not to save.
      dos.renameForBackup(doc.documentName, bak);
    } else {
      // The old backup gives way to the file's present text; when either
      // step fails the save stops, reported, with the file as it was.
      int err = dos.remove(bak);
      if (!err) err = dos.renameForBackup(doc.documentName, bak);
      if (err) {
        ed_.messages.report(err);
        ok = false;
      }
    }
  }
  if (ok) {
    ok = writeLines(doc.documentName, firstLineOf(ed_.win().topLine));
    if (ok) {
      doc.textChanged = false;
      // The file now holds what the text holds.
      doc.file.partial = false;
      doc.file.unreadLines = -1;
    }
  }
  video.removeBox(4, 5, 34, 3);
  video.setCursorShape(shape);
  return ok;
}

bool DocumentWriter::saveAs() { return saveAsOrBlock(false); }

bool DocumentWriter::writeBlock() { return saveAsOrBlock(true); }

bool DocumentWriter::saveAsOrBlock(bool block) {
  if (block && !ed_.block.defined()) {
    ed_.messages.reportFresh(msg::kNoBlock);
    return false;
  }
  Video& video = ed_.video;
  DosFileSystem& dos = ed_.platform.dos();
  uint8_t label = ed_.settings.dialogLabelColor();
  video.drawBox(1, 9, 79, 4);
  ed_.prompts.loadCharSet(CharSet::kFileName);
  video.writeStringAt("Filename:", 10, 3, label);
  std::string& remembered = block ? ed_.reader.readWriteName : saveAsName;
  std::string name = ed_.prompts.inputLine(13, 10, 65, remembered, true);
  if (name.size() > 66) name.resize(66);
  if (name == Prompts::escapeString()) name.clear();
  remembered = name;
  uint16_t shape = video.cursorShape();
  video.setCursorShape(kCursorHidden);
  bool ok = false;
  if (!name.empty()) {
    ed_.reader.expandFileName(name);
    ed_.reader.dosForm(name);
    bool go = true;
    // The directory says whether the file is there: a file that cannot be
    // opened for reading is still not written over without the question.
    if (dos.fileExists(name)) {
      video.writeStringAt("File exists. Continue (Y/N)?   ", 11, 3, label);
      uint8_t k;
      do {
        k = upperKey(ed_.keys.waitForKey());
      } while (k != 'Y' && k != 'N' && k != 27);
      go = k == 'Y';
    }
    // Writing over the file of a document read only in part loses the rest
    // of that file.
    if (go && ed_.doc.file.partial && dos.sameFile(name, ed_.doc.documentName)) go = confirmPartialSave();
    if (go && block) {
      ok = writeBlockTo(name);
    } else if (go) {
      video.writeStringAt("Writing the file. Please wait ", 11, 3, label);
      ok = writeLines(name, firstLineOf(ed_.win().topLine));
      if (ok) {
        DocumentState& doc = ed_.doc;
        doc.textChanged = false;
        doc.documentName = name;
        doc.unnamed = false;
        doc.file.partial = false;
        doc.file.unreadLines = -1;
        ed_.status.drawStatusLine(ed_.win());
      }
    }
  }
  video.removeBox(1, 9, 79, 4);
  video.setCursorShape(shape);
  return ok;
}

bool DocumentWriter::writeBlockTo(const std::string& name) {
  BlockMarks& b = ed_.block;
  LineRecord* begin = b.begin;
  LineRecord* end = b.end;
  // The end must follow the begin in the same document.
  LineRecord* l = begin;
  while (l && l != end) l = l->next;
  if (!l) {
    ed_.messages.reportFresh(msg::kNoBlock);
    return false;
  }
  LineStore& ls = ed_.lines;
  ed_.video.writeStringAt("Writing the block. Please wait ", 11, 3, ed_.settings.dialogLabelColor());
  // Two lines of their own hold the parts of the first and the last line
  // that belong to the block; the lines between are written as they are.
  // The document's links are not touched.
  LineRecord* head = ls.allocateLine(begin->capacity);
  if (!head) {
    ed_.messages.reportFresh(msg::kNoMemory);
    return false;
  }
  int from = begin->blockStart > 0 ? begin->blockStart : 1;
  int to = begin->blockEnd < begin->capacity ? begin->blockEnd : begin->capacity;
  if (to >= from) std::memcpy(head->text + 1, begin->text + from, static_cast<std::size_t>(to - from + 1));
  // The cut parts are new lines and so end hard, whatever the kind of the
  // line they come from; but a block that goes on past a piece of a long
  // line of the file keeps that line whole, and a line ended by LF alone
  // keeps its LF.
  if (begin != end && (begin->hasNoLineEnd() || begin->text[0] == lineend::kLfAlone)) head->text[0] = begin->text[0];
  Chain chain;
  chain.first = head;
  LineRecord* tail = nullptr;
  if (begin != end) {
    if (end->blockEnd > 0) {
      tail = ls.allocateLine(end->capacity);
      if (!tail) {
        ls.freeLine(head);
        ed_.messages.reportFresh(msg::kNoMemory);
        return false;
      }
      int n = end->blockEnd < end->capacity ? end->blockEnd : end->capacity;
      std::memcpy(tail->text + 1, end->text + 1, static_cast<std::size_t>(n));
    }
    chain.tail = tail;
    if (begin->next == end) {
      chain.afterFirst = tail;
    } else {
      chain.afterFirst = begin->next;
      chain.stopAfter = end->prev;
    }
  }
  bool ok = writeChain(name, head, &chain);
  ls.freeLine(head);
  if (tail) ls.freeLine(tail);
  return ok;
}

bool DocumentWriter::confirmPartialSave() {
  return ed_.prompts.askYesNo(10, partialSaveQuestion(ed_.doc.file.unreadLines)) == 'Y';
}

std::string DocumentWriter::partialSaveQuestion(long unreadLines) {
  std::string lost = unreadLines == 1  ? "its last line"
                     : unreadLines > 1 ? "its last " + std::to_string(unreadLines) + " lines"
                                       : "the rest of it";
  return "File read in part: saving loses " + lost + ". Save (Y/N)?";
}

void DocumentWriter::quit() {
  Windows& windows = ed_.windows;
  if (!windows.secondWindowOpen && ed_.macros.changed) {
    uint8_t a = ed_.prompts.askYesNo(10, "Macros have changed. Save (Y/N)?");
    if (a == 27) return;
    // Macros that were to be saved and were not (the name prompt cancelled,
    // a failed write) are not thrown away by ending the program.
    if (a == 'Y' && !ed_.macroFile.save()) return;
  }
  uint8_t answer = 'N';
  if (ed_.doc.textChanged) {
    answer = ed_.prompts.askYesNo(10, "Text file has changed. Save (Y/N)?");
    if (answer == 27) return;
  }
  if (answer == 'Y') {
    if (windows.secondWindowOpen) {
      save();
      windows.closeWindow();
      return;
    }
    if (!save()) return;
  }
  if (windows.secondWindowOpen) {
    windows.closeWindow();
    return;
  }
  // A print job (or a printer still taking what a job sent) would be cut
  // off: the text is let go first, then the user decides.
  PrintJobs& print = ed_.print;
  if (print.printing()) {
    windows.abandonDocument();
    if (ed_.prompts.askYesNo(10, "Abort Printing (Y/N)?") != 'Y') return;
    if (print.jobRunning()) {
      print.remainingCopies = 0;
      print.endPrintJob();
    }
  }
  ed_.app.shutdown();
}

}  // namespace brimol
