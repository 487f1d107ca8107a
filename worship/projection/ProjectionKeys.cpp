/*
 * Pure functions that map Qt key codes to slide and result-list actions and work out where those
 * actions land. The router uses slideKeysApply to decide whether focus allows slide keys, and
 * resultKeyFor for the result list.
 */
#include "ProjectionKeys.h"

#include <Qt>
#include <algorithm>

namespace marevo::worship {

SlideKey slideKeyFor(int key)
{
    switch (key) {
    case Qt::Key_Right:
    case Qt::Key_Space:
        return SlideKey::Next;
    case Qt::Key_Left:
        return SlideKey::Previous;
    case Qt::Key_Escape:
        return SlideKey::ToggleBlack;
    case Qt::Key_Up:
        return SlideKey::BackFive;
    case Qt::Key_Down:
        return SlideKey::ForwardFive;
    default:
        return SlideKey::None;
    }
}

int slideKeyTarget(SlideKey key, int current)
{
    switch (key) {
    case SlideKey::Next:
        return current + 1;
    case SlideKey::Previous:
        return current - 1;
    case SlideKey::BackFive:
        return current - 5;
    case SlideKey::ForwardFive:
        return current + 5;
    case SlideKey::ToggleBlack:
    case SlideKey::None:
        break;
    }
    // Toggling black, and no key, leave the index as it is.
    return current;
}

bool slideKeysApply(FocusKind focus)
{
    switch (focus) {
    case FocusKind::Other:
    case FocusKind::ResultList:
        return true;
    case FocusKind::TextInput:
    case FocusKind::TextArea:
    case FocusKind::SelectionList:
    case FocusKind::Slider:
    case FocusKind::ColorField:
    case FocusKind::Dialog:
        return false;
    }
    // Reached only for a value outside the listed enumerators, which is treated like a text
    // control.
    return false;
}

ResultKey resultKeyFor(int key)
{
    switch (key) {
    case Qt::Key_Down:
        return ResultKey::Down;
    case Qt::Key_Up:
        return ResultKey::Up;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return ResultKey::Enter;
    default:
        return ResultKey::None;
    }
}

int movedHighlight(int current, int count, ResultKey key)
{
    // An empty list has no highlight, whatever the key.
    if (count <= 0)
        return -1;
    switch (key) {
    case ResultKey::Down:
        // From -1 (none), Down gives 0. From the last row, for example 4 of 5, it stays at 4.
        return std::min(current + 1, count - 1);
    case ResultKey::Up:
        // Up from row 0, or from none, lands on row 0 instead of clearing the highlight.
        return std::max(current - 1, 0);
    case ResultKey::Enter:
    case ResultKey::None:
        break;
    }
    // Enter keeps the highlight where it is, pulled back into range: 7 over 5 results becomes 4.
    return std::clamp(current, -1, count - 1);
}

} // namespace marevo::worship
