// The layout table every window is built from: the measures the window's
// look depends on, checked on the table itself.
#include <doctest/doctest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "form/layout.h"

using namespace pilotedit::form;

// Each name must be unique, and layoutOf(id) must return that very table entry (the addresses are
// compared), so ids and rows match one to one. Every measure must be a whole multiple of
// kTwipsPerPixel, and each box must fit inside the client area.
TEST_CASE("every control is in its row, on whole pixels, inside the client area")
{
    std::set<std::string> names;
    for (const ControlLayout& control : layoutTable()) {
        CAPTURE(control.name);
        CHECK(names.insert(control.name).second);
        CHECK(&layoutOf(control.id) == &control);
        for (const int measure :
             {control.box.left, control.box.top, control.box.width, control.box.height})
            CHECK(measure % kTwipsPerPixel == 0);
        CHECK(control.box.left + control.box.width <= kClientWidthTwips);
        CHECK(control.box.top + control.box.height <= kClientHeightTwips);
    }
    // The lists 360 twips apart, ending 180 twips inside the right edge.
    int top = 1620;
    for (const ControlId list : {ControlId::cboMission, ControlId::cboRank, ControlId::cboAccess,
                                 ControlId::cboDifficulty}) {
        CHECK(layoutOf(list).box.top == top);
        CHECK(layoutOf(list).box.left + layoutOf(list).box.width == kClientWidthTwips - 180);
        top += 360;
    }
    // The banner's bitmap is 279 x 66 pixels.
    CHECK(layoutOf(ControlId::Image1).box.width == 279 * kTwipsPerPixel);
    CHECK(layoutOf(ControlId::Image1).box.height == 66 * kTwipsPerPixel);
}

// focusOrder must match this order exactly, and kFirstFocus must be its first entry, Open File.
TEST_CASE("the focus goes through the buttons and fields, labels and banner skipped, from Open File")
{
    // The kills box comes before the difficulty list, below it on screen.
    const std::array<ControlId, 10> expected = {
        ControlId::cmdOpen,  ControlId::cmdSave,   ControlId::cmdOK,    ControlId::cboMission,
        ControlId::cboRank,  ControlId::cboAccess, ControlId::txtKills, ControlId::cboDifficulty,
        ControlId::opMale,   ControlId::opFemale};
    CHECK(focusOrder() == expected);
    CHECK(kFirstFocus == focusOrder().front());
}

// rank gives a control's place in backToFront, or -1 if it is absent; a higher place is drawn
// later, on top. The set having kControlCount members means that many distinct ids appear.
TEST_CASE("stacking settles the three overlaps")
{
    const auto order = backToFront();
    auto rank = [&](ControlId id) {
        for (std::size_t i = 0; i < order.size(); ++i) {
            if (order[i] == id)
                return static_cast<int>(i);
        }
        return -1;
    };
    std::set<ControlId> all(order.begin(), order.end());
    CHECK(all.size() == kControlCount);
    CHECK(rank(ControlId::opFemale) > rank(ControlId::opMale));
    CHECK(rank(ControlId::Label8) > rank(ControlId::Image1));
    CHECK(rank(ControlId::cboAccess) > rank(ControlId::Label3));
    CHECK(order.front() == ControlId::Label1);
    CHECK(order.back() == ControlId::opFemale);
}

// namesField picks controls that name a field through labelledBy, and that field must have a field
// kind. Labels and push buttons need no accessibleName; every other control must have one. Images
// need only the name, not the caption check.
TEST_CASE("every field is named for a screen reader by its caption")
{
    int captions = 0;
    for (const ControlLayout& control : layoutTable()) {
        CAPTURE(control.name);
        if (namesField(control)) {
            ++captions;
            CHECK(isField(layoutOf(control.labelledBy).kind));
        }
        if (control.kind == ControlKind::Label || control.kind == ControlKind::PushButton)
            continue;
        REQUIRE(control.accessibleName != nullptr);
        if (control.kind == ControlKind::Image)
            continue;
        // "Rank:" names the rank list "Rank"; the options add their own word.
        CHECK(fieldName(control).rfind(spokenCaption(layoutOf(control.labelledBy)), 0) == 0);
    }
    // Mission, rank, access level, kills, difficulty and the pilot model;
    // "Current File:" names the file label, which is no field.
    CHECK(captions == 6);
    CHECK_FALSE(namesField(layoutOf(ControlId::Label10)));
    CHECK(spokenCaption(layoutOf(ControlId::Label3)) == "Access Level");
    CHECK(spokenCaption(layoutOf(ControlId::Label8)) == "Saving first makes a .BKP backup");
    // A field the table gives no name takes its caption's words.
    ControlLayout unnamed = layoutOf(ControlId::cboRank);
    unnamed.accessibleName = nullptr;
    CHECK(fieldName(unnamed) == "Rank");
}

// At 144 dpi, 45 twips are 45 × 144 / 1440 = 4.5 pixels, which rounds up to 5. 3375 twips are
// 337.5, which becomes 338.
TEST_CASE("twips become pixels at any dpi, rounded to nearest")
{
    CHECK(twipsToPixels(4905) == 327);
    CHECK(twipsToPixels(4425) == 295);
    CHECK(twipsToPixels(45, 144) == 5); // 4.5 rounds up
    CHECK(twipsToPixels(3375, 144) == 338); // 337.5
    CHECK(twipsToPixels(150, 192) == 20);
}

// The window adds one frame on each side of the client area: at 96 dpi, 327 + 2 × 3 = 333 wide and
// 295 + 2 × 3 = 301 high.
TEST_CASE("the window is its client area with the frame on each side, at any dpi")
{
    struct Case
    {
        int dpi;
        int client[2];
        int frame;
        int window[2];
    };
    for (const Case& c : {Case{96, {327, 295}, 3, {333, 301}}, Case{144, {491, 443}, 5, {501, 453}},
                          Case{192, {654, 590}, 6, {666, 602}}}) {
        CAPTURE(c.dpi);
        CHECK(clientWidth(c.dpi) == c.client[0]);
        CHECK(clientHeight(c.dpi) == c.client[1]);
        CHECK(frameWidth(c.dpi) == c.frame);
        CHECK(windowWidth(c.dpi) == c.window[0]);
        CHECK(windowHeight(c.dpi) == c.window[1]);
    }
}

// A filter alternates descriptions and pattern lists at '|'. Patterns split at ';' with blanks
// trimmed and empty entries dropped, so "*.bmp; *.GIF;;" gives two. A trailing description without
// a '|' after it is dropped. "Empty|" keeps a choice with no patterns, and the empty filter gives
// no choices.
TEST_CASE("the open dialog's filter splits into descriptions and their patterns")
{
    struct Row
    {
        const char* filter;
        std::vector<FileFilter> parts;
    };
    const Row rows[] = {
        {kOpenFilter,
         {{"All Files (*.*)", {"*.*"}}, {"Starlancer Savegames (*.iff)", {"*.iff"}}}},
        {"Pictures|*.bmp; *.GIF;;", {{"Pictures", {"*.bmp", "*.GIF"}}}},
        // A description without patterns at the end is no choice.
        {"Saves|*.iff|Nothing", {{"Saves", {"*.iff"}}}},
        {"Empty|", {{"Empty", {}}}},
        {"", {}},
    };
    for (const Row& row : rows) {
        CAPTURE(row.filter);
        const std::vector<FileFilter> parts = filterParts(row.filter);
        REQUIRE(parts.size() == row.parts.size());
        for (std::size_t i = 0; i < parts.size(); ++i) {
            CHECK(parts[i].description == row.parts[i].description);
            CHECK(parts[i].patterns == row.parts[i].patterns);
        }
    }
}
