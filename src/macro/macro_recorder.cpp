#include "macro/macro_recorder.h"

#include "core/editor.h"

namespace brimol {

void MacroRecorder::defineMacro() {
  if (ed_.macros.recording) endRecording();
  else startRecording();
}

void MacroRecorder::startRecording() {
  MacroState& m = ed_.macros;
  m.recorded.clear();
  m.takenLength = m.lengthAtCommand = 0;
  // Codes already waiting in the queue belong to no recording.
  ed_.keys.forgetRecordedPositions();
  m.recording = true;
  m.changed = true;
  ed_.status.drawStatusLine(ed_.win());
}

void MacroRecorder::endRecording() {
  MacroState& m = ed_.macros;
  m.recording = false;
  ed_.status.drawStatusLine(ed_.win());
  // The recording ends with the codes of the command that was carried out
  // before this one.  The command ending it (Alt-M, or the menu keys that
  // chose "Define a macro") is not part of the macro; neither is anything
  // typed ahead after it.  A recording that filled up before its end keeps
  // every code it holds: the codes of the ending command were not recorded.
  if (m.recorded.size() > m.lengthAtCommand) m.recorded.resize(m.lengthAtCommand);

  Video& video = ed_.video;
  Prompts& prompts = ed_.prompts;
  const uint8_t colour = ed_.settings.normalMenuColor;
  video.drawBox(27, 3, 40, 17);
  // The list shows the ten items of the Macros menu.
  MenuTexts& texts = ed_.menuTexts;
  texts.refreshMacroItems(m);
  video.writeStringAt("Currently defined Macros:", 4, 29, colour);
  for (int n = 0; n < 10; ++n) video.writeStringAt(texts.item(menu::kMacros, n + 1), 6 + n, 29, colour);

  std::string scratch(10, ' ');
  if (!prompts.inputNumber(m.slotNumber, 0, 9, 29, 17, "Select macro number: ", &scratch)) {
    video.removeBox(27, 3, 40, 17);
    m.recorded.clear();
    return;
  }
  const int n = m.slotNumber;
  MacroSlot& slot = m.slots[static_cast<std::size_t>(n)];
  std::string keys = static_cast<char>('0' + n) + m.recorded;

  std::string offered = slot.name;
  offered.erase(offered.find_last_not_of(' ') + 1);
  prompts.loadCharSet(CharSet::kFreeText);
  video.writeStringAt("Name: ", 18, 29, colour);
  std::string name = prompts.inputLine(35, 18, static_cast<int>(MacroSlot::kMaxName), offered, false);
  if (name == Prompts::escapeString()) name.clear();
  if (!name.empty()) {
    name.resize(MacroSlot::kMaxName, ' ');
    slot.name = name;
    slot.keys = keys;
  }
  m.recorded.clear();
  video.removeBox(27, 3, 40, 17);
}

}  // namespace brimol
