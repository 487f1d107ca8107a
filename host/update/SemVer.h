#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>
#include <optional>

namespace marevo::update {

// A semantic version (semver 2.0.0). Build metadata is kept for display but never compared.
struct SemVer
{
    quint64 major = 0;
    quint64 minor = 0;
    quint64 patch = 0;
    QStringList preRelease; // dot-separated identifiers, in order
    QString build; // text after '+', without it

    // Strict: MAJOR.MINOR.PATCH[-pre][+build], optionally preceded by one "v". No leading zeros in
    // numeric parts, no empty identifiers, ASCII only, no surrounding spaces, no value past 2^64-1.
    static std::optional<SemVer> parse(QStringView text);

    QString toString() const;
};

// Negative, zero or positive as a has lower, equal or higher precedence than b.
int compare(const SemVer &a, const SemVer &b);

} // namespace marevo::update
