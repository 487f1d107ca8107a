/*
 * Holds the profile forms' rules: validation messages for both forms, the save body, role labels
 * and the biography limit. cutAt and clampBio keep a cut from splitting a surrogate pair.
 * clampBioEdit finds the changed span of an edit from the common prefix and suffix, so only the
 * inserted part is shortened.
 */
#include "ProfileRules.h"

#include <QHash>

namespace marevo::shell::profile {

QString profileError(const QString &firstName, const QString &lastName)
{
    // Names are checked trimmed, so spaces alone count as empty; the first name is reported before
    // the last.
    if (firstName.trimmed().isEmpty())
        return QStringLiteral("El nombre es requerido");
    if (lastName.trimmed().isEmpty())
        return QStringLiteral("El apellido es requerido");
    return {};
}

QString passwordError(const QString &current, const QString &newPassword, const QString &confirmation)
{
    if (current.isEmpty())
        return QStringLiteral("La contrasena actual es requerida");
    // Length counts UTF-16 code units. The current password is only checked for emptiness, and the
    // confirmation is compared exactly, untrimmed.
    if (newPassword.size() < 8)
        return QStringLiteral("La nueva contrasena debe tener al menos 8 caracteres");
    if (newPassword != confirmation)
        return QStringLiteral("Las contrasenas no coinciden");
    return {};
}

namespace {
QJsonValue optionalText(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Whitespace-only text becomes JSON null rather than an empty string.
    return trimmed.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(trimmed);
}

// The length of a cut at `at` code units that does not leave a high surrogate without its pair.
qsizetype cutAt(const QString &text, qsizetype at)
{
    if (at <= 0)
        return 0;
    if (at >= text.size())
        return text.size();
    // If the last kept unit is a high surrogate, its low half sits at `at`, so the cut moves back
    // one: a 500-unit cut ending on a high surrogate keeps 499.
    return text.at(at - 1).isHighSurrogate() ? at - 1 : at;
}
} // namespace

QJsonObject profileBody(const ProfileFields &fields, bool includePhone, bool includeBio)
{
    QJsonObject body {{QStringLiteral("firstName"), fields.firstName.trimmed()},
        {QStringLiteral("lastName"), fields.lastName.trimmed()}};
    if (includePhone)
        body.insert(QStringLiteral("phone"), optionalText(fields.phone));
    if (includeBio)
        body.insert(QStringLiteral("bio"), optionalText(fields.bio));
    return body;
}

QString roleLabel(const QString &role)
{
    static const QHash<QString, QString> labels {
        {QStringLiteral("student"), QStringLiteral("Estudiante")},
        {QStringLiteral("teacher"), QStringLiteral("Maestro")},
        {QStringLiteral("admin"), QStringLiteral("Administrador")},
        {QStringLiteral("superadmin"), QStringLiteral("Superadministrador")},
    };
    // Unknown codes fall back to the code itself.
    return labels.value(role, role);
}

QString clampBio(const QString &text)
{
    return text.left(cutAt(text, kBioLimit));
}

ClampedEdit clampBioEdit(const QString &before, const QString &after)
{
    // Within the limit any edit passes unchanged, with cursor -1.
    if (after.size() <= kBioLimit)
        return {after, -1};
    // The edit replaced before[prefix, before.size() - suffix) with after[prefix, after.size() - suffix).
    const qsizetype shorter = qMin(before.size(), after.size());
    qsizetype prefix = 0;
    // For example, before "abc" and after "abXYc" give prefix 2 ("ab") and suffix 1 ("c"), so "XY"
    // is the insertion.
    while (prefix < shorter && before.at(prefix) == after.at(prefix))
        ++prefix;
    qsizetype suffix = 0;
    // Bounding suffix by shorter minus prefix keeps prefix and suffix from overlapping, as could
    // happen with repeated letters.
    while (suffix < shorter - prefix
        && before.at(before.size() - 1 - suffix) == after.at(after.size() - 1 - suffix))
        ++suffix;
    // Never start or end the kept part inside a surrogate pair.
    if (prefix > 0 && after.at(prefix - 1).isHighSurrogate())
        --prefix;
    if (suffix > 0 && after.at(after.size() - suffix).isLowSurrogate())
        --suffix;
    if (before.size() > kBioLimit) {
        // Already past the limit (a longer text from elsewhere): only the limit's cut applies.
        const QString text = clampBio(after);
        // The cursor lands where the edit began, or at the end of the kept text if the cut falls
        // before that.
        return {text, int(qMin<qsizetype>(prefix, text.size()))};
    }
    const qsizetype kept = prefix + suffix;
    const QString inserted = after.mid(prefix, after.size() - prefix - suffix);
    // kept is never more than before's length, which is within the limit on this path, so the room
    // left is never negative.
    const QString fitted = inserted.left(cutAt(inserted, kBioLimit - kept));
    // The cursor goes after the fitted insertion: 500 in the case of 498 units plus a paste.
    return {after.left(prefix) + fitted + after.right(suffix), int(prefix + fitted.size())};
}

} // namespace marevo::shell::profile
