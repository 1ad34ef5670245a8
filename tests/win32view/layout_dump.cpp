// The layout table as the screen checks read it: the client area and the
// frame in twips, then one line per control (name, kind, box in twips,
// stacking from the front, shown at start).
#include <cstdio>

#include "form/layout.h"

int main()
{
    using namespace pilotedit::form;
    static const char* const kinds[] = {"PushButton", "ComboBox", "TextBox", "OptionButton", "Label", "Image"};
    std::printf("client %d %d frame %d\n", kClientWidthTwips, kClientHeightTwips, kFrameTwips);
    for (const ControlLayout& control : layoutTable()) {
        std::printf("%s %s %d %d %d %d %d %d\n", control.name, kinds[static_cast<int>(control.kind)],
                    control.box.left, control.box.top, control.box.width, control.box.height,
                    control.stackFromFront, control.visible ? 1 : 0);
    }
    return 0;
}
