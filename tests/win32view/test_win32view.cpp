// The parts of the Win32 window that are arithmetic or text, checked
// without a display; what the window draws is checked on the screen
// (run_gui.sh, check_screen.py).
#include <doctest/doctest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "win32view/geometry.h"
#include "win32view/list_update.h"
#include "win32view/locale_symbols.h"
#include "win32view/open_dialog.h"
#include "win32view/wide_text.h"

using namespace pilotedit;
using namespace pilotedit::win32view;
using form::ControlId;

namespace {
// The banner's art at 96 dpi.
constexpr int kArtWidth = 279;
constexpr int kArtHeight = 66;

// A literal with NULs inside, all of it but the last.
template <std::size_t N>
std::wstring withNuls(const wchar_t (&text)[N])
{
    return std::wstring(text, N - 1);
}

PixelBox tableBox(ControlId id, int dpi)
{
    return controlBox(id, dpi, kArtWidth, kArtHeight);
}
PixelBox shownBox(ControlId id, int dpi)
{
    return windowBox(id, dpi, kArtWidth, kArtHeight);
}
} // namespace

TEST_CASE("the frame's three rings stay one 96-dpi pixel each, in whole pixels")
{
    struct Case
    {
        int dpi;
        int edges[4];
    };
    for (const Case& c : {Case{96, {0, 1, 2, 3}}, Case{120, {0, 1, 3, 4}}, Case{144, {0, 2, 3, 5}},
                          Case{192, {0, 2, 4, 6}}}) {
        CAPTURE(c.dpi);
        for (int ring = 0; ring < 4; ++ring)
            CHECK(ringEdge(ring, c.dpi) == c.edges[ring]);
        CHECK(form::frameWidth(c.dpi) == c.edges[3]);
    }
}

TEST_CASE("the window and the banner scale with the dpi")
{
    CHECK(tableBox(ControlId::Image1, 144) == PixelBox{38, 9, 419, 99});
    CHECK_FALSE(usesLargeArt(143));
    CHECK(usesLargeArt(144));
}

TEST_CASE("a control behind another gives way where the one in front covers its whole side")
{
    for (const int dpi : {96, 144, 192}) {
        CAPTURE(dpi);
        // Female's button mark covers the end of Male's box.
        const PixelBox male = shownBox(ControlId::opMale, dpi);
        CHECK(male.right() == tableBox(ControlId::opFemale, dpi).left);
        CHECK(male.left == tableBox(ControlId::opMale, dpi).left);
        CHECK(shownBox(ControlId::opFemale, dpi) == tableBox(ControlId::opFemale, dpi));
        // The access list covers the end of its caption's box.
        CHECK(shownBox(ControlId::Label3, dpi).right() == tableBox(ControlId::cboAccess, dpi).left);
        // The notice covers only a corner of the banner: the banner keeps
        // its box and leaves out that corner when it is drawn.
        const PixelBox banner = tableBox(ControlId::Image1, dpi);
        const PixelBox notice = tableBox(ControlId::Label8, dpi);
        CHECK(shownBox(ControlId::Image1, dpi) == banner);
        const auto parts = coveredParts(ControlId::Image1, dpi, kArtWidth, kArtHeight);
        REQUIRE(parts.size() == 1);
        CHECK(parts[0] == PixelBox{notice.left - banner.left, notice.top - banner.top,
                                   banner.right() - notice.left, banner.bottom() - notice.top});
        // Nothing is in front of the controls that are not behind others.
        CHECK(coveredParts(ControlId::cboAccess, dpi, kArtWidth, kArtHeight).empty());
        CHECK(coveredParts(ControlId::Label8, dpi, kArtWidth, kArtHeight).empty());
    }
}

TEST_CASE("a caption that would be cut off grows into its room, never under a control beside it")
{
    for (const int dpi : {96, 144}) {
        CAPTURE(dpi);
        const int margin = form::twipsToPixels(45, dpi);
        auto own = [&](ControlId id) { return shownBox(id, dpi).width; };
        // The room ends at the field beside a caption, or at the client
        // area's right side; the access list already covers the end of its
        // caption's box.
        CHECK(captionRoom(ControlId::Label4, dpi, kArtWidth, kArtHeight)
              == tableBox(ControlId::txtKills, dpi).left - tableBox(ControlId::Label4, dpi).left);
        CHECK(captionRoom(ControlId::Label3, dpi, kArtWidth, kArtHeight) == own(ControlId::Label3));
        CHECK(captionRoom(ControlId::Label8, dpi, kArtWidth, kArtHeight)
              == form::clientWidth(dpi) - tableBox(ControlId::Label8, dpi).left);

        std::array<int, form::kControlCount> captions{};
        auto at = [](ControlId id) { return static_cast<std::size_t>(id); };
        // Captions that fit keep their boxes, whatever the room.
        captions[at(ControlId::Label1)] = own(ControlId::Label1) - margin;
        captions[at(ControlId::Label3)] = own(ControlId::Label3) - margin;
        auto widths = fittedLabelWidths(captions, dpi, kArtWidth, kArtHeight);
        REQUIRE(widths);
        CHECK((*widths)[at(ControlId::Label1)] == own(ControlId::Label1));
        CHECK((*widths)[at(ControlId::Label3)] == own(ControlId::Label3));
        CHECK((*widths)[at(ControlId::txtKills)] == 0); // no label

        // One pixel too wide: the label grows by what the text needs.
        captions[at(ControlId::Label4)] = own(ControlId::Label4) - margin + 1;
        widths = fittedLabelWidths(captions, dpi, kArtWidth, kArtHeight);
        REQUIRE(widths);
        CHECK((*widths)[at(ControlId::Label4)] == own(ControlId::Label4) + 1);

        // Wider than its room, or a caption with no room to grow: no fit.
        captions[at(ControlId::Label4)] = captionRoom(ControlId::Label4, dpi, kArtWidth, kArtHeight);
        CHECK_FALSE(fittedLabelWidths(captions, dpi, kArtWidth, kArtHeight));
        captions[at(ControlId::Label4)] = 0;
        captions[at(ControlId::Label3)] = own(ControlId::Label3) - margin + 1;
        CHECK_FALSE(fittedLabelWidths(captions, dpi, kArtWidth, kArtHeight));
    }
}

TEST_CASE("the creation order is the tab order with each caption just before its field")
{
    const auto order = creationOrder();
    auto position = [&](ControlId id) {
        return std::find(order.begin(), order.end(), id) - order.begin();
    };
    // Every control once.
    for (const form::ControlLayout& row : form::layoutTable())
        CHECK(std::count(order.begin(), order.end(), row.id) == 1);
    // Windows tabs through the controls in this order: the table's.
    const auto& focus = form::focusOrder();
    for (std::size_t i = 0; i + 1 < focus.size(); ++i)
        CHECK(position(focus[i]) < position(focus[i + 1]));
    // A screen reader names a field by the caption just before it.
    for (const auto& [label, field] : {std::pair{ControlId::Label1, ControlId::cboMission},
                                       std::pair{ControlId::Label2, ControlId::cboRank},
                                       std::pair{ControlId::Label3, ControlId::cboAccess},
                                       std::pair{ControlId::Label4, ControlId::txtKills},
                                       std::pair{ControlId::Label6, ControlId::cboDifficulty},
                                       std::pair{ControlId::Label7, ControlId::opMale}}) {
        CAPTURE(form::layoutOf(field).name);
        CHECK(position(label) + 1 == position(field));
    }
}

TEST_CASE("the open dialog's filter is the form's with NULs, ended by two")
{
    const std::wstring filter = dialogFilter(form::filterParts(form::kOpenFilter));
    CHECK(filter == withNuls(L"All Files (*.*)\0*.*\0Starlancer Savegames (*.iff)\0*.iff\0\0"));
    CHECK(dialogFilter(form::filterParts("Sauvegardes (*.iff)|*.iff"))
          == withNuls(L"Sauvegardes (*.iff)\0*.iff\0\0"));
    CHECK(dialogFilter(form::filterParts("Pictures|*.bmp; *.gif"))
          == withNuls(L"Pictures\0*.bmp;*.gif\0\0"));
    CHECK(dialogFilter({}) == withNuls(L"\0\0"));
}

TEST_CASE("a list's items are added where the form only added at the end, else shown afresh")
{
    using Items = std::vector<form::ListControl::Item>;
    using Texts = std::vector<std::string>;
    struct Row
    {
        const char* what;
        Texts shown;
        Items items;
        bool clear;
        std::size_t firstAdded;
    };
    const Row rows[] = {
        {"nothing shown yet", {}, {{"A", 1}, {"B", 2}}, false, 0},
        {"one added at the end", {"A"}, {{"A", 1}, {"B", 2}}, false, 1},
        {"the same items", {"A", "B"}, {{"A", 1}, {"B", 2}}, false, 2},
        {"an item changed", {"A", "B"}, {{"A", 1}, {"C", 2}}, true, 0},
        {"an item added before", {"B"}, {{"A", 1}, {"B", 2}}, true, 0},
        {"emptied", {"A"}, {}, true, 0},
        {"letter case differs", {"a"}, {{"A", 1}}, true, 0},
    };
    for (const Row& row : rows) {
        CAPTURE(row.what);
        const ListUpdate update = listUpdate(row.shown, row.items);
        CHECK(update.clear == row.clear);
        CHECK(update.firstAdded == row.firstAdded);
    }
}

TEST_CASE("text crosses between UTF-8 and UTF-16 unchanged")
{
    // A name outside the Basic Multilingual Plane, and Greek.
    const std::string utf8 = "\xF0\x9F\x9A\x80 \xCE\xB1\xCE\xB2.iff";
    const std::wstring utf16 = L"\U0001F680 \u03B1\u03B2.iff";
    CHECK(wideFromUtf8(utf8) == utf16);
    CHECK(utf8FromWide(utf16) == utf8);
    CHECK(wideFromUtf8("") == L"");
}

TEST_CASE("the number symbols are the user's locale's" * doctest::skip(std::getenv("PILOTEDIT_EXPECT_LOCALE") == nullptr))
{
    // Run with LC_ALL=de_DE.UTF-8 (Wine's user locale) and this set to "de".
    const form::NumberSymbols symbols = localeNumberSymbols();
    CHECK(symbols.decimal == ",");
    CHECK(symbols.group == ".");
    CHECK(symbols.minus == "-");
    // German leaves the plus sign empty: the grammar's own stays.
    CHECK(symbols.plus == "+");
}
