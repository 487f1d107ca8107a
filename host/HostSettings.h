#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <optional>

namespace marevo {

// The settings the host is built with, after development overrides from the command line
// (--service-url, --signing-key, --update-url, --update-key, --bible-version, --bible-second-version,
// --bible-badge) or the environment (MAREVO_*). The command line wins over the environment, the
// environment over the build.
struct HostSettings
{
    QString serviceUrl;
    QString signingKey;
    QString updateUrl;
    QString updateKey;
    // The reader's starting version, its starting second version for parallel reading, and the
    // badge naming the text the Bible screens read from. A service holds only the texts it may
    // publish, so these follow the service a build talks to.
    QString bibleVersion;
    QString bibleSecondVersion;
    QString bibleBadge;
    QString startPath = QStringLiteral("/");

    // The values compiled in, before any override.
    static HostSettings fromBuild();

    // Builds the settings; on failure returns nothing and sets *error to a readable reason.
    static std::optional<HostSettings> assemble(
        const QStringList &arguments, const QProcessEnvironment &environment, QString *error);

    // The settings the running process was started with (set once by main()).
    static const HostSettings &current();
    static void setCurrent(const HostSettings &settings);
};

} // namespace marevo
