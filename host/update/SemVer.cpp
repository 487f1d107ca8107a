/*
 * Parses and orders semantic versions. parse takes the text apart from the right: build metadata
 * after the first '+', then the pre-release after the first '-' of what remains, then exactly
 * three dotted numbers. Each part is validated before anything is stored. compare reads numeric
 * pre-release identifiers with toULongLong, relying on parse having refused those too large for 64
 * bits.
 */
#include "SemVer.h"

#include <algorithm>
#include <limits>

namespace marevo::update {

namespace {

bool isAsciiDigit(QChar c)
{
    // Only ASCII digits count, so digits from other scripts are refused.
    return c >= u'0' && c <= u'9';
}

bool isIdentifierChar(QChar c)
{
    return isAsciiDigit(c) || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'-';
}

// An empty view gives true, so callers test for emptiness on their own.
bool allDigits(QStringView s)
{
    for (QChar c : s) {
        if (!isAsciiDigit(c))
            return false;
    }
    return true;
}

// A numeric identifier: "0" or digits without a leading zero, fitting in 64 bits.
std::optional<quint64> parseNumber(QStringView s)
{
    // For example, "007" is refused and "0" is accepted.
    if (s.isEmpty() || !allDigits(s) || (s.size() > 1 && s.front() == u'0'))
        return std::nullopt;
    quint64 value = 0;
    for (QChar c : s) {
        const quint64 digit = quint64(c.unicode() - u'0');
        // Checked before multiplying, because value*10+digit overflows exactly when value exceeds
        // (max-digit)/10. For example, 18446744073709551615 is accepted, while
        // 18446744073709551616 fails at its last digit.
        if (value > (std::numeric_limits<quint64>::max() - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

bool validIdentifiers(QStringView text, bool preRelease)
{
    // Empty text means a '-' or '+' with nothing after it. Build identifiers such as "001" may
    // keep leading zeros, because only pre-release identifiers go through parseNumber.
    if (text.isEmpty())
        return false;
    for (QStringView id : text.split(u'.')) {
        if (id.isEmpty())
            return false;
        for (QChar c : id) {
            if (!isIdentifierChar(c))
                return false;
        }
        // Numeric pre-release identifiers are compared as numbers, so they obey the number rules.
        if (preRelease && allDigits(id) && !parseNumber(id))
            return false;
    }
    return true;
}

} // namespace

std::optional<SemVer> SemVer::parse(QStringView text)
{
    // Only one lowercase 'v' is dropped, so "vv1.0.0" and "V1.0.0" are refused.
    if (text.startsWith(u'v'))
        text = text.mid(1);

    QStringView build;
    // The '+' is found first, so in "1.0.0+build-5" the hyphen stays in the build metadata and
    // does not start a pre-release.
    if (const qsizetype plus = text.indexOf(u'+'); plus >= 0) {
        build = text.mid(plus + 1);
        text = text.first(plus);
        if (!validIdentifiers(build, false))
            return std::nullopt;
    }
    QStringView pre;
    bool hasPre = false;
    // Only the first '-' splits the text, so "1.0.0-rc-1" has the single pre-release identifier
    // "rc-1".
    if (const qsizetype dash = text.indexOf(u'-'); dash >= 0) {
        pre = text.mid(dash + 1);
        text = text.first(dash);
        hasPre = true;
        if (!validIdentifiers(pre, true))
            return std::nullopt;
    }

    const auto core = text.split(u'.');
    if (core.size() != 3)
        return std::nullopt;
    const auto major = parseNumber(core[0]);
    const auto minor = parseNumber(core[1]);
    const auto patch = parseNumber(core[2]);
    if (!major || !minor || !patch)
        return std::nullopt;

    SemVer v;
    v.major = *major;
    v.minor = *minor;
    v.patch = *patch;
    if (hasPre) {
        for (QStringView id : pre.split(u'.'))
            v.preRelease << id.toString();
    }
    v.build = build.toString();
    return v;
}

QString SemVer::toString() const
{
    // The result is normalised and never carries the leading 'v' that parse accepts.
    QString s = QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(patch);
    if (!preRelease.isEmpty())
        s += u'-' + preRelease.join(u'.');
    if (!build.isEmpty())
        s += u'+' + build;
    return s;
}

int compare(const SemVer &a, const SemVer &b)
{
    const auto order = [](quint64 x, quint64 y) { return x < y ? -1 : (x > y ? 1 : 0); };
    if (int c = order(a.major, b.major))
        return c;
    if (int c = order(a.minor, b.minor))
        return c;
    if (int c = order(a.patch, b.patch))
        return c;

    // A release outranks any of its pre-releases.
    if (a.preRelease.isEmpty() || b.preRelease.isEmpty())
        return int(a.preRelease.isEmpty()) - int(b.preRelease.isEmpty());

    const qsizetype n = std::min(a.preRelease.size(), b.preRelease.size());
    for (qsizetype i = 0; i < n; ++i) {
        const QString &x = a.preRelease.at(i);
        const QString &y = b.preRelease.at(i);
        const bool xNum = allDigits(x);
        const bool yNum = allDigits(y);
        if (xNum && yNum) {
            // parse() refused any numeric identifier that does not fit.
            if (int c = order(x.toULongLong(), y.toULongLong()))
                return c;
        } else if (xNum != yNum) {
            // A numeric identifier ranks below an alphanumeric one.
            return xNum ? -1 : 1;
        } else if (int c = QStringView(x).compare(y, Qt::CaseSensitive)) {
            return c < 0 ? -1 : 1;
        }
    }
    // When all shared identifiers are equal, the longer list ranks higher: "1.0.0-alpha" is below
    // "1.0.0-alpha.1".
    return order(quint64(a.preRelease.size()), quint64(b.preRelease.size()));
}

} // namespace marevo::update
