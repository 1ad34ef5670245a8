#include "form/layout.h"

#include <algorithm>

namespace pilotedit::form {
namespace {

using C = ControlId;
using K = ControlKind;

// Stacking from front to back: opFemale, opMale, cboDifficulty, txtKills,
// cboAccess, cboRank, cboMission, cmdOK, cmdSave, cmdOpen, Label8, Label7,
// Label6, lblMax, Label4, Image1, lblFile, Label10, Label3, Label2, Label1.
// So opFemale's button mark covers the end of opMale's box, the notice is
// drawn over the banner's black band and cboAccess covers Label3's box.
const std::array<ControlLayout, kControlCount> kTable = {{
    {C::cmdOpen, "cmdOpen", K::PushButton, "Open File", {150, 3870, 1155, 405}, kUnset, kLightGrey, 0, 9, true, nullptr, C::cmdOpen},
    {C::cmdSave, "cmdSave", K::PushButton, "Save File", {1350, 3870, 1155, 405}, kUnset, kLightGrey, 1, 8, true, nullptr, C::cmdSave},
    {C::cmdOK, "cmdOK", K::PushButton, "OK", {3600, 3870, 1155, 405}, kUnset, kLightGrey, 2, 7, true, nullptr, C::cmdOK},
    {C::cboMission, "cboMission", K::ComboBox, "", {1350, 1620, 3375, 315}, kBlack, kWhite, 3, 6, true, "Mission", C::Label1},
    {C::cboRank, "cboRank", K::ComboBox, "", {1350, 1980, 3375, 315}, kBlack, kWhite, 4, 5, true, "Rank", C::Label2},
    {C::cboAccess, "cboAccess", K::ComboBox, "", {1350, 2340, 3375, 315}, kBlack, kWhite, 5, 4, true, "Access Level", C::Label3},
    {C::Label1, "Label1", K::Label, "Mission:", {150, 1650, 1095, 285}, kWhite, kUnset, 6, 20, true, nullptr, C::cboMission},
    {C::Label2, "Label2", K::Label, "Rank:", {150, 2010, 1095, 285}, kWhite, kUnset, 7, 19, true, nullptr, C::cboRank},
    {C::Label3, "Label3", K::Label, "Access Level:", {150, 2370, 1245, 285}, kWhite, kUnset, 8, 18, true, nullptr, C::cboAccess},
    {C::Label10, "Label10", K::Label, "Current File:", {150, 1290, 1005, 345}, kWhite, kUnset, 9, 17, true, nullptr, C::lblFile},
    {C::lblFile, "lblFile", K::Label, "(none)", {1350, 1290, 3375, 255}, kWhite, kUnset, 10, 16, true, nullptr, C::Label10},
    {C::Label4, "Label4", K::Label, "Confirmed Kills:", {150, 3120, 1155, 285}, kWhite, kUnset, 11, 14, true, nullptr, C::txtKills},
    {C::txtKills, "txtKills", K::TextBox, "", {1350, 3060, 1425, 315}, kBlack, kWhite, 12, 3, true, "Confirmed Kills", C::Label4},
    {C::lblMax, "lblMax", K::Label, "(Max. is 25000)", {2880, 3120, 1635, 285}, kPaleYellow, kUnset, 13, 13, false, nullptr, C::lblMax},
    {C::cboDifficulty, "cboDifficulty", K::ComboBox, "", {1350, 2700, 3375, 315}, kBlack, kWhite, 14, 2, true, "Difficulty", C::Label6},
    {C::Label6, "Label6", K::Label, "Difficulty:", {150, 2730, 1095, 285}, kWhite, kUnset, 15, 12, true, nullptr, C::cboDifficulty},
    {C::Label7, "Label7", K::Label, "Pilot Model:", {150, 3510, 1005, 285}, kWhite, kUnset, 16, 11, true, nullptr, C::opMale},
    {C::opMale, "opMale", K::OptionButton, "Male", {1350, 3480, 1005, 285}, kWhite, kBlack, 17, 1, true, "Pilot Model: Male", C::Label7},
    {C::opFemale, "opFemale", K::OptionButton, "Female", {2220, 3480, 1005, 285}, kWhite, kBlack, 18, 0, true, "Pilot Model: Female", C::Label7},
    {C::Label8, "Label8", K::Label, "Saving first makes a .BKP backup", {2160, 930, 2625, 315}, kWhite, kUnset, 19, 10, true, nullptr, C::Label8},
    // The banner's words, for a screen reader.
    {C::Image1, "Image1", K::Image, "", {375, 90, 4185, 990}, kUnset, kUnset, -1, 15, true, "Pilot Editor for Starlancer saves", C::Image1},
}};

} // namespace

const std::array<ControlLayout, kControlCount>& layoutTable()
{
    return kTable;
}

const ControlLayout& layoutOf(ControlId id)
{
    return kTable[static_cast<std::size_t>(id)];
}

const std::array<ControlId, 10>& focusOrder()
{
    static const std::array<ControlId, 10> order = [] {
        std::array<const ControlLayout*, kControlCount> rows{};
        std::transform(kTable.begin(), kTable.end(), rows.begin(),
                       [](const ControlLayout& row) { return &row; });
        std::sort(rows.begin(), rows.end(),
                  [](const ControlLayout* a, const ControlLayout* b) { return a->tabIndex < b->tabIndex; });
        std::array<ControlId, 10> focus{};
        std::size_t next = 0;
        for (const ControlLayout* row : rows) {
            if (row->kind != K::Label && row->kind != K::Image)
                focus.at(next++) = row->id;
        }
        return focus;
    }();
    return order;
}

std::array<ControlId, kControlCount> backToFront()
{
    std::array<ControlId, kControlCount> order{};
    for (const ControlLayout& control : kTable)
        order[kControlCount - 1 - static_cast<std::size_t>(control.stackFromFront)] = control.id;
    return order;
}

bool isField(ControlKind kind)
{
    return kind == K::ComboBox || kind == K::TextBox || kind == K::OptionButton;
}

bool namesField(const ControlLayout& label)
{
    return label.kind == K::Label && isField(layoutOf(label.labelledBy).kind);
}

std::string spokenCaption(const ControlLayout& label)
{
    std::string text = label.caption;
    if (!text.empty() && text.back() == ':')
        text.pop_back();
    return text;
}

std::string fieldName(const ControlLayout& field)
{
    return field.accessibleName != nullptr ? field.accessibleName
                                           : spokenCaption(layoutOf(field.labelledBy));
}

std::vector<FileFilter> filterParts(const std::string& filter)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t bar = filter.find('|'); bar != std::string::npos; bar = filter.find('|', start)) {
        parts.push_back(filter.substr(start, bar - start));
        start = bar + 1;
    }
    parts.push_back(filter.substr(start));

    auto trimmed = [](const std::string& text) {
        const std::size_t first = text.find_first_not_of(" \t");
        if (first == std::string::npos)
            return std::string();
        return text.substr(first, text.find_last_not_of(" \t") - first + 1);
    };
    std::vector<FileFilter> filters;
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        FileFilter entry{parts[i], {}};
        const std::string& patterns = parts[i + 1];
        std::size_t from = 0;
        while (from <= patterns.size()) {
            std::size_t end = patterns.find(';', from);
            if (end == std::string::npos)
                end = patterns.size();
            std::string pattern = trimmed(patterns.substr(from, end - from));
            if (!pattern.empty())
                entry.patterns.push_back(std::move(pattern));
            from = end + 1;
        }
        filters.push_back(std::move(entry));
    }
    return filters;
}

int twipsToPixels(int twips, int dpi)
{
    // Rounded to nearest, halves away from zero; exact at 96 dpi.
    const long long scaled = static_cast<long long>(twips) * dpi;
    const long long divisor = 1440;
    return static_cast<int>((scaled + divisor / 2) / divisor);
}

int clientWidth(int dpi)
{
    return twipsToPixels(kClientWidthTwips, dpi);
}

int clientHeight(int dpi)
{
    return twipsToPixels(kClientHeightTwips, dpi);
}

int frameWidth(int dpi)
{
    return twipsToPixels(kFrameTwips, dpi);
}

int windowWidth(int dpi)
{
    return clientWidth(dpi) + 2 * frameWidth(dpi);
}

int windowHeight(int dpi)
{
    return clientHeight(dpi) + 2 * frameWidth(dpi);
}

} // namespace pilotedit::form
