#pragma once

#include <QString>

// The verse range chosen with clicks in the Bible passage picker.
namespace marevo::worship {

struct VerseRange
{
    int first = 0; // 0: not chosen
    int last = 0;

    // A click on verse v: a new start when none is set or the range is whole; the end when v is
    // not before the start; otherwise v becomes the start and the end stays open.
    void click(int verse);
    void clear() { first = last = 0; }
    bool complete() const { return first > 0 && last > 0; }
    // Marked verses: the range, or the start alone while the end is open.
    bool marks(int verse) const;
    // "3-8" when whole, "Selecciona el final" with only a start, else empty.
    QString caption() const;

    bool operator==(const VerseRange &) const = default;
};

// The quick-project header for a passage: "Juan 3:5-5" (the dash even for one verse).
QString passageLabel(const QString &bookName, int chapter, int first, int last);

} // namespace marevo::worship
