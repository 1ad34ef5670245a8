#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pilotedit::form {

// The window's layout as data: the one table every window is built from.
// Boxes are in twips (1/1440 inch) from the client area's top-left corner;
// at 96 dpi a pixel is 15 twips.
constexpr int kTwipsPerPixel = 15;
constexpr int kClientWidthTwips = 4905;
constexpr int kClientHeightTwips = 4425;

// The window's name for a screen reader (it has no title to show).
constexpr const char* kWindowAccessibleName = "pilotedit";
constexpr const char* kWindowAccessibleDescription =
    "Editor for the pilot in a Starlancer save game: mission, rank, access level, confirmed "
    "kills, difficulty and pilot model";

// The open dialog's filter: descriptions and patterns in pairs, all
// separated by "|", and the 1-based filter selected when it opens.
constexpr const char* kOpenFilter = "All Files (*.*)|*.*|Starlancer Savegames (*.iff)|*.iff";
constexpr int kOpenFilterIndex = 2;

// One choice of the open dialog's filter: what the player reads, and the
// patterns it shows (as written, "*.*" for every file).
struct FileFilter
{
    std::string description;
    std::vector<std::string> patterns;
};

// A filter's "|"-separated pairs; the patterns of a pair are separated by
// ";" and trimmed, empty ones left out. A description without its
// patterns at the end is left out.
std::vector<FileFilter> filterParts(const std::string& filter);

// Every control, in tab order; the banner last (it has no tab position).
enum class ControlId {
    cmdOpen,
    cmdSave,
    cmdOK,
    cboMission,
    cboRank,
    cboAccess,
    Label1,
    Label2,
    Label3,
    Label10,
    lblFile,
    Label4,
    txtKills,
    lblMax,
    cboDifficulty,
    Label6,
    Label7,
    opMale,
    opFemale,
    Label8,
    Image1,
};
constexpr std::size_t kControlCount = static_cast<std::size_t>(ControlId::Image1) + 1;

enum class ControlKind { PushButton, ComboBox, TextBox, OptionButton, Label, Image };

struct Colour
{
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    // False: the platform's default (text) or transparent (background).
    bool set = false;
};

constexpr Colour kBlack{0, 0, 0, true};
constexpr Colour kWhite{255, 255, 255, true};
constexpr Colour kLightGrey{192, 192, 192, true};
constexpr Colour kPaleYellow{255, 255, 192, true};
constexpr Colour kDarkGrey{128, 128, 128, true};
constexpr Colour kUnset{};

// The raised dialog frame around the client area: rings from the outside
// in, each one pixel wide at 96 dpi. The top-left colour owns the top-left
// corner, the bottom-right colour the other three.
struct FrameRing
{
    Colour topLeft;
    Colour bottomRight;
};
constexpr std::array<FrameRing, 3> kFrameRings = {{
    {kLightGrey, kBlack},
    {kWhite, kDarkGrey},
    {kLightGrey, kLightGrey},
}};
// The frame's width on each side.
constexpr int kFrameTwips = static_cast<int>(kFrameRings.size()) * kTwipsPerPixel;

struct TwipsBox
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

struct ControlLayout
{
    ControlId id;
    const char* name;
    ControlKind kind;
    const char* caption; // the initial caption or text
    TwipsBox box; // the image's size is its bitmap's
    Colour text;
    Colour back;
    int tabIndex; // -1: none
    int stackFromFront; // 0 is the front-most control
    bool visible; // at start
    // What a screen reader calls the control; null: its caption.
    const char* accessibleName;
    // The caption label that names a field, or the field itself.
    ControlId labelledBy;
};

// The controls the player types into or chooses in: a caption names them.
bool isField(ControlKind kind);
// A label that is the caption of a field (not the one of the file label).
bool namesField(const ControlLayout& label);
// A caption as a screen reader says it: "Rank", not "Rank:".
std::string spokenCaption(const ControlLayout& label);
// What a screen reader calls a field: its own name in the table, else the
// words of the caption that names it.
std::string fieldName(const ControlLayout& field);

// The table, indexed by ControlId.
const std::array<ControlLayout, kControlCount>& layoutTable();
const ControlLayout& layoutOf(ControlId id);

// The controls that take the keyboard focus (all but the labels and the
// banner), in the order of the table's tab column.
const std::array<ControlId, 10>& focusOrder();
// Where the focus is when the window opens, and where it goes back to
// when the control that had it is gone.
constexpr ControlId kFirstFocus = ControlId::cmdOpen;
// All controls from the back to the front.
std::array<ControlId, kControlCount> backToFront();

// Twips to pixels at a given dpi (96: divided by 15), rounded to nearest.
int twipsToPixels(int twips, int dpi = 96);

// The window in pixels at a given dpi: the client area, the frame on each
// side, and the whole window (the client area and the frame twice).
int clientWidth(int dpi = 96);
int clientHeight(int dpi = 96);
int frameWidth(int dpi = 96);
int windowWidth(int dpi = 96);
int windowHeight(int dpi = 96);

} // namespace pilotedit::form
