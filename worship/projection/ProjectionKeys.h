#pragma once

#include <QString>

// The control screens' keyboard: which key does what to the slides, and which focused item keeps
// its keys for itself.
namespace marevo::worship {

enum class SlideKey { None, Next, Previous, ToggleBlack, BackFive, ForwardFive };

// Right and Space next, Left previous, Escape black, Up five back, Down five on.
SlideKey slideKeyFor(int key);

// The slide a jump lands on; the projection state clamps it to the list.
int slideKeyTarget(SlideKey key, int current);

// What holds the keyboard focus, as far as the window-wide keys care.
enum class FocusKind {
    Other, // buttons, lists, the page itself
    TextInput,
    TextArea,
    SelectionList,
    Slider,
    ColorField,
    ResultList, // the quick-project results: Down, Up and Enter are theirs
    Dialog, // anything inside an open dialog or pop-up panel
};

// Whether a window-wide key acts for this focus: typing and adjusting a control never moves
// the congregation's screen, and neither does anything done inside a dialog.
bool slideKeysApply(FocusKind focus);

enum class ResultKey { None, Down, Up, Enter };
ResultKey resultKeyFor(int key);

// The highlight after Down or Up over `count` results (-1 for none): it stops at both ends, and
// the first Down from none goes to the first row.
int movedHighlight(int current, int count, ResultKey key);

} // namespace marevo::worship
