#include "form/pilot_form.h"

#include <algorithm>
#include <limits>
#include <string>

#include "errors/error_trap.h"
#include "errors/runtime_error.h"
#include "files/file_access.h"
#include "files/save_file.h"
#include "savedata/code_tables.h"

namespace pilotedit::form {
namespace {

constexpr int kMaxKills = kMostKills;
const std::string kMaxKillsText = std::to_string(kMostKills);

template <std::size_t N>
void fillList(ListControl& list, const std::array<CodeEntry, N>& table)
{
    list.Clear();
    for (const CodeEntry& entry : table) {
        list.AddItem(entry.text);
        list.SetItemData(list.NewIndex(), entry.code);
    }
}

// Selects the list row of a code read from the save. A code with no row
// keeps the list's own error number, told in the player's terms.
void selectCode(ListControl& list, int code, const char* what)
{
    try {
        list.SetListIndex(code);
    } catch (const RuntimeError& e) {
        raiseError(e.number(),
                   e.description() + ": the save holds " + what + " code " + std::to_string(code)
                       + ", which is not in the " + what
                       + " list; the file is damaged or not a Starlancer save");
    }
}

} // namespace

void OpenDialog::ShowOpen(FormHost& host)
{
    const OpenRequest request{filterParts(m_filter), m_filterIndex, m_fileName.folder()};
    const std::optional<files::Path> chosen = host.chooseFileToOpen(request);
    if (!chosen || chosen->empty()) {
        if (m_cancelError)
            raiseError(ErrorNumber::DialogCancelled, "Cancel was selected.");
        return;
    }
    choose(*chosen);
}

void OpenDialog::choose(const files::Path& fileName)
{
    m_fileName = fileName;
    m_fileTitle = fileName.fileName().displayText();
}

PilotForm::PilotForm(FormHost& host, NumberSymbols symbols)
    : lblFile(layoutOf(ControlId::lblFile).caption)
    , lblMax(layoutOf(ControlId::lblMax).caption, layoutOf(ControlId::lblMax).visible)
    , m_host(host)
    , m_symbols(std::move(symbols))
{
    for (const ControlId id : controlsWithState())
        controlWithState(id)->setObserver([this, id] { m_host.showControl(id); });
    OptionControl::pair(opMale, opFemale);

    cboMission.setClickHandler([this] {
        listClick(cboMission, m_values.missionCode, FieldDistance::Mission, "cboMission_Click");
    });
    cboRank.setClickHandler(
        [this] { listClick(cboRank, m_values.rankCode, FieldDistance::Rank, "cboRank_Click"); });
    cboAccess.setClickHandler([this] {
        listClick(cboAccess, m_values.accessCode, FieldDistance::Access, "cboAccess_Click");
    });
    cboDifficulty.setClickHandler([this] {
        listClick(cboDifficulty, m_values.difficultyCode, FieldDistance::Difficulty,
                  "cboDifficulty_Click");
    });
    txtKills.setChangeHandler([this] { txtKills_Change(); });
    opMale.setClickHandler([this] { opMale_Click(); });
    opFemale.setClickHandler([this] { opFemale_Click(); });
}

ListControl* PilotForm::list(ControlId id)
{
    switch (id) {
    case ControlId::cboMission: return &cboMission;
    case ControlId::cboRank: return &cboRank;
    case ControlId::cboAccess: return &cboAccess;
    case ControlId::cboDifficulty: return &cboDifficulty;
    default: return nullptr;
    }
}

OptionControl* PilotForm::option(ControlId id)
{
    switch (id) {
    case ControlId::opMale: return &opMale;
    case ControlId::opFemale: return &opFemale;
    default: return nullptr;
    }
}

LabelControl* PilotForm::label(ControlId id)
{
    switch (id) {
    case ControlId::lblFile: return &lblFile;
    case ControlId::lblMax: return &lblMax;
    default: return nullptr;
    }
}

TextControl* PilotForm::textBox(ControlId id)
{
    return id == ControlId::txtKills ? &txtKills : nullptr;
}

Control* PilotForm::controlWithState(ControlId id)
{
    if (Control* control = list(id))
        return control;
    if (Control* control = option(id))
        return control;
    if (Control* control = label(id))
        return control;
    return textBox(id);
}

const std::array<ControlId, 9>& PilotForm::controlsWithState()
{
    static const std::array<ControlId, 9> controls = {
        ControlId::cboMission, ControlId::cboRank,  ControlId::cboAccess,
        ControlId::cboDifficulty, ControlId::txtKills, ControlId::opMale,
        ControlId::opFemale,   ControlId::lblFile,  ControlId::lblMax};
    return controls;
}

std::optional<files::Path> droppedSave(const std::vector<files::Path>& names)
{
    // Only one save can be open.
    if (names.size() != 1 || names.front().empty())
        return std::nullopt;
    if (files::kindOf(names.front()) == files::FileKind::Folder)
        return std::nullopt;
    return names.front();
}

void PilotForm::click(ControlId id)
{
    switch (id) {
    case ControlId::cmdOpen: cmdOpen_Click(); break;
    case ControlId::cmdSave: cmdSave_Click(); break;
    case ControlId::cmdOK: cmdOK_Click(); break;
    default: break;
    }
}

bool PilotForm::Form_OLEDragDrop(const files::Path& fileName)
{
    return openNamedFile(fileName, "Form_OLEDragDrop");
}

void PilotForm::Form_Load()
{
    trapErrors("Form_Load", [&] { PopCombos(); });
}

void PilotForm::PopCombos()
{
    trapErrors("PopCombos", [&] {
        fillList(cboMission, kMissionTable);
        fillList(cboRank, kRankTable);
        fillList(cboAccess, kAccessTable);
        fillList(cboDifficulty, kDifficultyTable);
    });
}

void PilotForm::cmdOpen_Click()
{
    trapErrors("cmdOpen_Click", [&] {
        if (OpenFile())
            openSaveFile(CommonDialog1.FileName());
    });
}

bool PilotForm::OpenFile()
{
    bool chosen = false;
    trapErrors("OpenFile", [&] {
        try {
            CommonDialog1.setCancelError(true);
            CommonDialog1.setFilter(kOpenFilter);
            CommonDialog1.setFilterIndex(kOpenFilterIndex);
            CommonDialog1.ShowOpen(m_host);
            chosen = true;
        } catch (const RuntimeError& error) {
            // A cancel is the one failure that is not reported.
            if (error.number() != ErrorNumber::DialogCancelled)
                throw;
        }
    });
    return chosen;
}

bool PilotForm::openSaveFile(const files::Path& fileName)
{
    CommonDialog1.choose(fileName);
    return ReadFile() && ParseFile();
}

bool PilotForm::openNamedFile(const files::Path& fileName, const char* module)
{
    files::Path absolute;
    const bool named = trapErrors(module, [&] {
        absolute = files::absolutePath(fileName);
        files::requireFile(absolute);
    });
    return named && openSaveFile(absolute);
}

bool PilotForm::ReadFile()
{
    return trapErrors("ReadFile", [&] {
        m_onDisk = files::readSave(CommonDialog1.FileName(), SaveImage::kReadLimit);
        m_image.load(m_onDisk);
    });
}

bool PilotForm::ParseFile()
{
    return trapErrors("ParseFile", [&] {
        parsePilotRecord(m_image, MarkerPos, m_values);

        // Each step runs its control's handler, which writes the value back.
        // The loop runs through every item; the last match would win.
        for (int i = 0; i < cboMission.ListCount(); ++i) {
            if (cboMission.ItemData(i) == m_values.missionCode)
                cboMission.SetListIndex(i);
        }
        selectCode(cboRank, m_values.rankCode, "rank");
        selectCode(cboAccess, m_values.accessCode, "access level");
        selectCode(cboDifficulty, m_values.difficultyCode, "difficulty");
        txtKills.SetText(std::to_string(m_values.kills));
        if (m_values.pilotModel == 0)
            opMale.SetValue(true);
        if (m_values.pilotModel == 1)
            opFemale.SetValue(true);

        // The handlers above marked the file edited; the image matches the
        // file again unless the kills had to be limited.
        setFileCaption(m_values.kills > kMaxKills ? FileCaption::Edited : FileCaption::Clean);
    });
}

void PilotForm::listClick(ListControl& list, std::int16_t& value, int distance,
                          const char* module)
{
    trapErrors(module, [&] {
        const std::int32_t code = list.ItemData(list.ListIndex());
        if (code < std::numeric_limits<std::int16_t>::min()
            || code > std::numeric_limits<std::int16_t>::max())
            raiseError(ErrorNumber::Overflow);
        value = static_cast<std::int16_t>(code);
        writeCodeByte(m_image, MarkerPos, distance, value);
        setFileCaption(FileCaption::Edited);
    });
}

void PilotForm::txtKills_Change()
{
    trapErrors("txtKills_Change", [&] {
        // The text is read afresh for every test: a nested run may have
        // replaced it.
        if (!isNumeric(txtKills.Text(), m_symbols))
            return;
        const double count = roundedNumber(txtKills.Text(), m_symbols);
        // Out-of-range counts are brought into range rather than ending the
        // program: a typo must not cost the player the open save.
        if (count > kMaxKills)
            txtKills.SetText(kMaxKillsText);
        else if (count < 0)
            txtKills.SetText("0");
        lblMax.SetVisible(txtKills.Text() == kMaxKillsText);
        writeKills(m_image, MarkerPos, toInteger(txtKills.Text(), m_symbols));
        setFileCaption(FileCaption::Edited);
    });
}

void PilotForm::optionClick(std::int16_t model, const char* module)
{
    trapErrors(module, [&] {
        m_values.pilotModel = model;
        writeCodeByte(m_image, MarkerPos, FieldDistance::PilotModel, m_values.pilotModel);
        setFileCaption(FileCaption::Edited);
    });
}

void PilotForm::opMale_Click()
{
    optionClick(0, "opMale_Click");
}

void PilotForm::opFemale_Click()
{
    optionClick(1, "opFemale_Click");
}

void PilotForm::cmdSave_Click()
{
    trapErrors("cmdSave_Click", [&] { SaveFile(); });
}

void PilotForm::SaveFile()
{
    if (CommonDialog1.FileName().empty())
        return;
    trapErrors("SaveFile", [&] {
        const std::vector<std::uint8_t> bytes = m_image.fileBytes();
        files::writeSaveWithBackup(CommonDialog1.FileName(), bytes, m_onDisk);
        // The file now holds the image over what it held before.
        if (m_onDisk.size() < bytes.size())
            m_onDisk.resize(bytes.size());
        std::copy(bytes.begin(), bytes.end(), m_onDisk.begin());
        setFileCaption(FileCaption::Saved);
    });
}

void PilotForm::cmdOK_Click()
{
    trapErrors("cmdOK_Click", [&] { m_host.closeWindow(); });
}

void PilotForm::setFileCaption(FileCaption caption)
{
    m_caption = caption;
    const std::string& title = CommonDialog1.FileTitle();
    const files::Path& path = CommonDialog1.FileName();
    switch (caption) {
    case FileCaption::None: lblFile.SetCaption(layoutOf(ControlId::lblFile).caption, path); break;
    case FileCaption::Clean: lblFile.SetCaption(title, path); break;
    case FileCaption::Edited: lblFile.SetCaption(title + "*", path); break;
    case FileCaption::Saved: lblFile.SetCaption(title + " (Saved)", path); break;
    }
}

} // namespace pilotedit::form
