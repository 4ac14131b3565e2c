#include "files/manager.h"

#include "core/editor.h"

namespace brimol {

void FileManager::openFile(bool prompt) { (void)prompt; }
void FileManager::directoryList(bool maskPrompt) { (void)maskPrompt; }
void FileManager::changeDirectory(bool defaultDirectory) { (void)defaultDirectory; }
void FileManager::copyFile() {}
void FileManager::renameFile() {}
void FileManager::deleteFile() {}

}  // namespace brimol
