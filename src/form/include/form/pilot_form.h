#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "files/path.h"
#include "form/controls.h"
#include "form/form_host.h"
#include "form/number_grammar.h"
#include "savedata/pilot_record.h"
#include "savedata/save_image.h"

namespace pilotedit::form {

// The most kills the kills box takes; a count above it is shown as this.
constexpr int kMostKills = 25000;

// What the file label says about the current file.
enum class FileCaption {
    None, // "(none)": nothing opened yet
    Clean, // the title: as on disk
    Edited, // the title and "*": changed since opened or saved
    Saved, // the title and " (Saved)"
};

// The open dialog component: its settings and the file chosen last, which
// "Save File" writes and the next dialog starts beside.
class OpenDialog
{
public:
    void setCancelError(bool on) { m_cancelError = on; }
    void setFilter(const std::string& filter) { m_filter = filter; }
    void setFilterIndex(int index) { m_filterIndex = index; }

    // Asks the window for a file. A choice sets FileName and FileTitle; a
    // cancel leaves them and raises 32755 when CancelError is set.
    void ShowOpen(FormHost& host);
    // Takes a path as if the player had chosen it.
    void choose(const files::Path& fileName);

    // Full path of the file chosen last (empty before the first choice).
    const files::Path& FileName() const { return m_fileName; }
    // Its name without the folder, as text for the label.
    const std::string& FileTitle() const { return m_fileTitle; }

private:
    bool m_cancelError = false;
    std::string m_filter;
    int m_filterIndex = 1;
    files::Path m_fileName;
    std::string m_fileTitle;
};

// The save in the names dropped on the window: one file, not a folder
// (a name that is missing is taken, and reported when it is opened).
// Several names, a folder or an empty name (something that is no local
// file) refuse the drop: nothing, then.
std::optional<files::Path> droppedSave(const std::vector<files::Path>& names);

// The editor's one window, frmMain, without a toolkit: it owns all state
// (the save image, the slot of the record marker, the six pilot values,
// the current file and what the file label says) and every handler, each
// in its own error trap under the module name the fatal report shows. A
// window (Qt, Win32) builds its controls from the layout table, passes
// the player's gestures to the controls here and shows their state.
class PilotForm
{
public:
    PilotForm(FormHost& host, NumberSymbols symbols);
    PilotForm(const PilotForm&) = delete;
    PilotForm& operator=(const PilotForm&) = delete;

    // The window's load event: fills the four lists.
    void Form_Load();

    // The buttons.
    void cmdOpen_Click();
    void cmdSave_Click();
    void cmdOK_Click();
    // The Click handler of a push button by its id; nothing for another control.
    void click(ControlId id);

    // Opens a save exactly as choosing it in the open dialog does: it
    // becomes the current file, is read into the image and shown. True
    // when the save is on screen; false when an error was reported.
    bool openSaveFile(const files::Path& fileName);
    // The same for a name from the command line (module "CommandLine") or
    // a drop (module "Form_OLEDragDrop"): a name that is no file is
    // reported before anything is read.
    bool openNamedFile(const files::Path& fileName, const char* module);
    // A file dropped on the window (see droppedSave), opened as a named file.
    bool Form_OLEDragDrop(const files::Path& fileName);

    // The controls with state (the others are fixed: see the layout table).
    ListControl cboMission;
    ListControl cboRank;
    ListControl cboAccess;
    ListControl cboDifficulty;
    TextControl txtKills;
    OptionControl opMale;
    OptionControl opFemale;
    LabelControl lblFile;
    LabelControl lblMax;
    OpenDialog CommonDialog1;

    // The controls with state by id; null for an id of another kind.
    ListControl* list(ControlId id);
    OptionControl* option(ControlId id);
    LabelControl* label(ControlId id);
    TextControl* textBox(ControlId id);
    // Every control with state: the window shows each when told to
    // (FormHost::showControl).
    static const std::array<ControlId, 9>& controlsWithState();
    const SaveImage& saveImage() const { return m_image; }
    std::int16_t markerPos() const { return MarkerPos; }
    const PilotValues& pilotValues() const { return m_values; }
    FileCaption fileCaption() const { return m_caption; }
    const NumberSymbols& numberSymbols() const { return m_symbols; }

private:
    void PopCombos();
    bool OpenFile();
    bool ReadFile();
    bool ParseFile();
    void SaveFile();
    void txtKills_Change();
    void opMale_Click();
    void opFemale_Click();

    // The one routine behind the four list handlers.
    void listClick(ListControl& list, std::int16_t& value, int distance, const char* module);
    void optionClick(std::int16_t model, const char* module);
    void setFileCaption(FileCaption caption);
    Control* controlWithState(ControlId id);

    FormHost& m_host;
    NumberSymbols m_symbols;
    SaveImage m_image;
    // The save's bytes as this window last read or wrote them: a save is
    // refused when the file no longer holds them.
    std::vector<std::uint8_t> m_onDisk;
    std::int16_t MarkerPos = 0;
    PilotValues m_values;
    FileCaption m_caption = FileCaption::None;
};

} // namespace pilotedit::form
