// The layout table every window is built from: the measures the window's
// look depends on, checked on the table itself.
#include <doctest/doctest.h>

#include <set>
#include <string>

#include "form/layout.h"

using namespace pilotedit::form;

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

TEST_CASE("the focus goes through the fields in tab order, labels skipped")
{
    int last = -1;
    for (const ControlId id : focusOrder()) {
        CAPTURE(layoutOf(id).name);
        CHECK(layoutOf(id).tabIndex > last);
        CHECK(layoutOf(id).kind != ControlKind::Label);
        last = layoutOf(id).tabIndex;
    }
    // The kills box comes before the difficulty list, above it on screen.
    CHECK(layoutOf(ControlId::txtKills).tabIndex < layoutOf(ControlId::cboDifficulty).tabIndex);
    CHECK(layoutOf(ControlId::Image1).tabIndex == -1);
}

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

TEST_CASE("every field is named for a screen reader by its caption")
{
    for (const ControlLayout& control : layoutTable()) {
        if (control.kind == ControlKind::Label || control.kind == ControlKind::PushButton)
            continue;
        CAPTURE(control.name);
        REQUIRE(control.accessibleName != nullptr);
        if (control.kind == ControlKind::Image)
            continue;
        // "Rank:" names the rank list "Rank".
        std::string caption = layoutOf(control.labelledBy).caption;
        if (!caption.empty() && caption.back() == ':')
            caption.pop_back();
        CHECK(std::string(control.accessibleName).rfind(caption, 0) == 0);
    }
}

TEST_CASE("twips become pixels at any dpi, rounded to nearest")
{
    CHECK(twipsToPixels(4905) == 327);
    CHECK(twipsToPixels(4425) == 295);
    CHECK(twipsToPixels(45, 144) == 5); // 4.5 rounds up
    CHECK(twipsToPixels(3375, 144) == 338); // 337.5
    CHECK(twipsToPixels(150, 192) == 20);
}
