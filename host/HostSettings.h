#pragma once

#include <QString>
#include <QStringList>
#include <QProcessEnvironment>
#include <optional>

namespace marevo {

// The four settings the host is built with, after development overrides from the command line
// (--service-url, --signing-key, --update-url, --update-key) or the environment (MAREVO_*).
// The command line wins over the environment, the environment over the build.
struct HostSettings
{
    QString serviceUrl;
    QString signingKey;
    QString updateUrl;
    QString updateKey;
    QString startPath = QStringLiteral("/");

    // Builds the settings; on failure returns nothing and sets *error to a readable reason.
    static std::optional<HostSettings> assemble(const QStringList &arguments,
                                                const QProcessEnvironment &environment,
                                                QString *error);

    // The settings the running process was started with (set once by main()).
    static const HostSettings &current();
    static void setCurrent(const HostSettings &settings);
};

} // namespace marevo
