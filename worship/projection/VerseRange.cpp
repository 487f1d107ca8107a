/*
 * Implements the two-click verse selection. click moves the state between nothing chosen, start
 * only and whole range. marks and caption read that state for drawing, and passageLabel formats
 * the header.
 */
#include "VerseRange.h"

namespace marevo::worship {

void VerseRange::click(int verse)
{
    // Traced: click 5 gives start 5; click 8 gives 5-8; click 3 then starts over at 3 with the end
    // open. A click on 5 itself while open gives 5-5.
    if (first == 0 || last != 0) {
        first = verse;
        last = 0;
    } else if (verse >= first) {
        last = verse;
    } else {
        first = verse;
    }
}

bool VerseRange::marks(int verse) const
{
    if (first == 0)
        return false;
    if (last == 0)
        return verse == first;
    return verse >= first && verse <= last;
}

QString VerseRange::caption() const
{
    if (complete())
        return QStringLiteral("%1-%2").arg(first).arg(last);
    if (first > 0)
        return QStringLiteral("Selecciona el final");
    return {};
}

QString passageLabel(const QString &bookName, int chapter, int first, int last)
{
    // No single-verse form exists, so verses 5 to 5 read "Juan 3:5-5".
    return QStringLiteral("%1 %2:%3-%4").arg(bookName).arg(chapter).arg(first).arg(last);
}

} // namespace marevo::worship
