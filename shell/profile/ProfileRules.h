#pragma once

#include <QJsonObject>
#include <QString>

// What the profile screen decides without the service: the checks before each save, the body of
// the personal-data save, the role's label and the biography's limit.
namespace marevo::shell::profile {

inline constexpr int kBioLimit = 500;

// The first failing check of the personal-data form, or empty.
QString profileError(const QString &firstName, const QString &lastName);
// The first failing check of the password form, or empty.
QString passwordError(const QString &current, const QString &newPassword, const QString &confirmation);

struct ProfileFields
{
    QString firstName;
    QString lastName;
    QString phone;
    QString bio;
};

// Names trimmed; phone and biography trimmed, with an empty result sent as null. A field that is
// not included is left out, so the service keeps its value.
QJsonObject profileBody(const ProfileFields &fields, bool includePhone, bool includeBio);

// The account role's label; a code without one is shown as it arrives.
QString roleLabel(const QString &role);

// At most kBioLimit UTF-16 code units (as the service counts), never half of a surrogate pair.
QString clampBio(const QString &text);

struct ClampedEdit
{
    QString text;
    int cursor = -1; // where the cursor belongs when the text was cut; -1 when it was not
};
// An edit that would pass the limit keeps what was there and as much of the inserted text as fits,
// as a field with a length limit does; the cursor ends after what was kept.
ClampedEdit clampBioEdit(const QString &before, const QString &after);

} // namespace marevo::shell::profile
