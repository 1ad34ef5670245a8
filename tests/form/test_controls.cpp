// The controls' rules the handlers rely on, with no window at all.
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "error_of.h"
#include "form/controls.h"

using pilotedit::form::LabelControl;
using pilotedit::form::ListControl;
using pilotedit::form::OptionControl;
using pilotedit::form::TextControl;

namespace {

// A list of Alpha, Bravo, Charlie, Delta that counts its Clicks and
// records the selection each Click saw.
struct CountedList
{
    CountedList()
    {
        for (const char* text : {"Alpha", "Bravo", "Charlie", "Delta"})
            list.AddItem(text);
        list.setClickHandler([this] { seen.push_back(list.ListIndex()); });
        list.setObserver([this] { ++redraws; });
    }
    void startAt(int index)
    {
        if (index >= 0)
            list.SetListIndex(index);
        seen.clear();
        redraws = 0;
    }

    ListControl list;
    std::vector<int> seen;
    int redraws = 0;
};

} // namespace

// AddItem only appends: NewIndex reports the index of the last item added, or -1 while the list is
// empty, and neither the selection nor Click changes.
TEST_CASE("a list fills without selecting or raising Click")
{
    ListControl list;
    int clicks = 0;
    list.setClickHandler([&] { ++clicks; });
    CHECK(list.NewIndex() == -1);

    list.AddItem("First");
    CHECK(list.NewIndex() == 0);
    list.SetItemData(list.NewIndex(), 28);
    list.AddItem("Second");
    CHECK(list.NewIndex() == 1);
    list.SetItemData(list.NewIndex(), -70000);

    CHECK(list.ListIndex() == -1);
    CHECK(list.Text().empty());
    CHECK(list.ItemData(0) == 28);
    CHECK(list.ItemData(1) == -70000);
    // Item data outside the items fails with error 381, both past the end (2 with two items) and
    // below zero.
    CHECK(errorOf([&] { list.ItemData(2); }) == 381);
    CHECK(errorOf([&] { list.ItemData(-1); }) == 381);
    CHECK(errorOf([&] { list.SetItemData(2, 0); }) == 381);
    CHECK(clicks == 0);

    // The one Click this test counts comes from this selection write; Clear below raises none, so
    // the count stays at 1.
    list.SetListIndex(1);
    CHECK(list.Text() == "Second");
    // Clear gives the list a new itemsVersion, so a window that kept the old number can tell its
    // items are out of date.
    const unsigned version = list.itemsVersion();
    list.Clear();
    CHECK(list.itemsVersion() != version);
    // 0 is never a version: a window that keeps 0 has shown no items yet.
    CHECK(ListControl().itemsVersion() != 0);
    CHECK(list.ListCount() == 0);
    CHECK(list.ListIndex() == -1);
    CHECK(list.Text().empty());
    CHECK(list.NewIndex() == -1);
    CHECK(clicks == 1);
}

// Any index from -1 to ListCount() - 1 is accepted and raises Click even when it equals the
// current selection. Anything else fails with 380 and leaves selection, Click and redraw
// untouched. For "index at count", 4 equals the count of four items, so it fails and the selection
// stays at 1.
TEST_CASE("writing ListIndex selects and raises Click inside the write, also when unchanged")
{
    struct Row
    {
        const char* name;
        int before;
        int index;
        int error;
        int selected;
        int clicks;
    };
    const Row rows[] = {
        {"first selection", -1, 2, 0, 2, 1},
        {"another item", 1, 3, 0, 3, 1},
        {"same item again", 2, 2, 0, 2, 1},
        {"back to none", 2, -1, 0, -1, 1},
        {"index at count", 1, 4, 380, 1, 0},
        {"index far beyond", 1, 9, 380, 1, 0},
        {"below none", 1, -2, 380, 1, 0},
    };
    for (const Row& row : rows) {
        CAPTURE(row.name);
        CountedList fixture;
        fixture.startAt(row.before);
        CHECK(errorOf([&] { fixture.list.SetListIndex(row.index); }) == row.error);
        CHECK(fixture.list.ListIndex() == row.selected);
        // seen holds one copy of the new selection per Click, which shows the selection was
        // already in place when the handler read ListIndex.
        CHECK(fixture.seen == std::vector<int>(static_cast<std::size_t>(row.clicks), row.selected));
        // The window is told before the handler runs, and only on a change.
        CHECK(fixture.redraws == (row.error == 0 ? 1 : 0));
    }
}

TEST_CASE("the player's choice of an item raises Click like a write")
{
    CountedList fixture;
    fixture.startAt(0);
    // userSelect with an index inside the list behaves like a write: it selects and raises one
    // Click that sees the new index.
    fixture.list.userSelect(2);
    CHECK(fixture.list.ListIndex() == 2);
    CHECK(fixture.list.Text() == "Charlie");
    CHECK(fixture.seen == std::vector<int>{2});
    // A gesture beyond the list (a stale view) changes nothing.
    fixture.list.userSelect(4);
    fixture.list.userSelect(-1);
    CHECK(fixture.list.ListIndex() == 2);
    CHECK(fixture.seen.size() == 1);
}

// userType only stores what is shown. userFinishTyping compares the whole typed text with each
// item, ignoring letter case. A match selects that item, raises one Click and shows the item's own
// spelling, so "bRAVO" becomes "Bravo". Otherwise the selection stays and the text falls back to
// the selected item, or to empty if none is selected. "Br" and "Bravo " match nothing, so index 0
// shows "Alpha".
TEST_CASE("typed text raises nothing until the typing ends, then chooses an item or gives way")
{
    struct Row
    {
        const char* name;
        int start;
        const char* typed; // nullptr: nothing typed
        bool finish;
        int selected;
        int clicks;
        const char* shown;
    };
    const Row rows[] = {
        {"an item's text", 0, "Charlie", true, 2, 1, "Charlie"},
        {"another letter case", 0, "bRAVO", true, 1, 1, "Bravo"},
        {"the selected item again", 2, "charlie", true, 2, 1, "Charlie"},
        {"an item's text, nothing selected", -1, "alpha", true, 0, 1, "Alpha"},
        {"a new text", 0, "Echo", true, 0, 0, "Alpha"},
        {"a prefix", 0, "Br", true, 0, 0, "Alpha"},
        {"an item's text with a blank", 0, "Bravo ", true, 0, 0, "Alpha"},
        {"a new text, nothing selected", -1, "Echo", true, -1, 0, ""},
        {"everything deleted", 1, "", true, 1, 0, "Bravo"},
        {"nothing typed", 1, nullptr, true, 1, 0, "Bravo"},
        {"still typing", 0, "Charlie", false, 0, 0, "Charlie"},
    };
    for (const Row& row : rows) {
        CAPTURE(row.name);
        CountedList fixture;
        fixture.startAt(row.start);
        if (row.typed != nullptr)
            fixture.list.userType(row.typed);
        // Typing alone must never reach the Click handler, whatever the text.
        CHECK(fixture.seen.empty());
        if (row.finish)
            fixture.list.userFinishTyping();
        CHECK(fixture.list.ListIndex() == row.selected);
        CHECK(fixture.seen == std::vector<int>(static_cast<std::size_t>(row.clicks), row.selected));
        CHECK(fixture.list.Text() == row.shown);
    }
}

TEST_CASE("typing is settled once: a second end of typing does nothing")
{
    CountedList fixture;
    fixture.startAt(0);
    fixture.list.userType("delta");
    fixture.list.userFinishTyping();
    // The first end of typing selects Delta at 3 and settles the typing, so the second call finds
    // nothing to settle and adds no Click.
    fixture.list.userFinishTyping();
    CHECK(fixture.seen == std::vector<int>{3});
    // A selection made while text was typed drops what was typed.
    fixture.list.userType("Bravo");
    fixture.list.SetListIndex(0);
    fixture.list.userFinishTyping();
    CHECK(fixture.list.ListIndex() == 0);
    CHECK(fixture.list.Text() == "Alpha");
}

TEST_CASE("a text box raises Change on every write; nested runs read the text afresh")
{
    TextControl box;
    std::vector<std::string> seen;
    box.setChangeHandler([&] {
        seen.push_back(box.Text());
        // Like the kills limit: a nested write inside the handler.
        if (box.Text() == "99")
            box.SetText("50");
        seen.push_back("after:" + box.Text());
    });

    // Writing the same text twice still raises Change twice, so a handler may run with an
    // unchanged value.
    box.SetText("7");
    box.SetText("7");
    CHECK(seen == std::vector<std::string>{"7", "after:7", "7", "after:7"});

    seen.clear();
    // Trace: the handler sees "99" and writes "50", which runs the handler again inside the first,
    // pushing "50" and "after:50". The outer run then reads the text afresh and pushes "after:50"
    // too.
    box.SetText("99");
    CHECK(box.Text() == "50");
    CHECK(seen == std::vector<std::string>{"99", "50", "after:50", "after:50"});

    // The player's edit raises Change only for a real change.
    seen.clear();
    // userEdit with the current text "50" is no change and raises nothing; the empty text is a
    // change.
    box.userEdit("50");
    CHECK(seen.empty());
    box.userEdit("");
    CHECK(seen == std::vector<std::string>{"", "after:"});
}

TEST_CASE("an option pair: True selects one and clears the other, False raises nothing")
{
    OptionControl male;
    OptionControl female;
    OptionControl::pair(male, female);
    std::vector<std::string> clicks;
    male.setClickHandler([&] { clicks.push_back("male"); });
    female.setClickHandler([&] { clicks.push_back(female.Value() && !male.Value() ? "female" : "bad"); });
    int redraws = 0;
    male.setObserver([&] { ++redraws; });
    female.setObserver([&] { ++redraws; });

    CHECK(!male.Value());
    CHECK(!female.Value());
    // Selecting male raises its Click and one redraw. Selecting female clears male and selects
    // female, which is two redraws, so the total is 3. The female handler yields "bad" unless male
    // is already cleared when its Click runs.
    male.SetValue(true);
    female.SetValue(true);
    CHECK(!male.Value());
    CHECK(female.Value());
    CHECK(clicks == std::vector<std::string>{"male", "female"});
    CHECK(redraws == 3);

    // Selecting the selected one again: a write raises Click, the player's
    // click on it does not.
    female.SetValue(true);
    female.userSelect();
    CHECK(clicks.size() == 3);
    male.userSelect();
    CHECK(clicks.back() == "male");

    clicks.clear();
    // Writing False clears only this option, leaves its partner cleared and raises no Click.
    male.SetValue(false);
    CHECK(!male.Value());
    CHECK(!female.Value());
    CHECK(clicks.empty());
}

TEST_CASE("a label tells the window of each caption and visibility change")
{
    LabelControl label("(none)", false);
    int redraws = 0;
    label.setObserver([&] { ++redraws; });
    CHECK(label.Caption() == "(none)");
    CHECK(!label.Visible());
    label.SetCaption("pilot.iff*");
    label.SetVisible(true);
    CHECK(label.Caption() == "pilot.iff*");
    CHECK(label.Visible());
    CHECK(redraws == 2);
    // A caption that names a file carries its full path, told in one change.
    const auto path = pilotedit::files::Path::fromUtf8("/saves/pilot.iff");
    // Caption and path are set in one call, so the window gets a single notice: the count goes
    // from 2 to 3.
    label.SetCaption("pilot.iff", path);
    CHECK(label.Caption() == "pilot.iff");
    CHECK(label.FullPath() == path);
    CHECK(redraws == 3);
}
