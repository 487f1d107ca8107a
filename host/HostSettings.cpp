/*
 * Builds the process settings in layers: compiled-in values first, then environment overrides,
 * then command-line options. It then checks the start path and the URLs and reports the first
 * problem as text. current() and setCurrent() share one function-local instance.
 */
#include "HostSettings.h"

#include "BuildConfig.h"

#include <QUrl>

namespace marevo {

namespace {

HostSettings &currentSettings()
{
    // The instance is filled from the build values on first use, so current() before any
    // setCurrent() returns those.
    static HostSettings settings = HostSettings::fromBuild();
    return settings;
}

bool isHttpUrl(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && (url.scheme() == u"http" || url.scheme() == u"https") && !url.host().isEmpty();
}

} // namespace

HostSettings HostSettings::fromBuild()
{
    HostSettings s;
    s.serviceUrl = QString::fromUtf8(build::serviceUrl);
    s.signingKey = QString::fromUtf8(build::signingKey);
    s.updateUrl = QString::fromUtf8(build::updateUrl);
    s.updateKey = QString::fromUtf8(build::updateKey);
    s.bibleVersion = QString::fromUtf8(build::bibleVersion);
    s.bibleSecondVersion = QString::fromUtf8(build::bibleSecondVersion);
    s.bibleBadge = QString::fromUtf8(build::bibleBadge);
    return s;
}

std::optional<HostSettings> HostSettings::assemble(
    const QStringList &arguments, const QProcessEnvironment &environment, QString *error)
{
    HostSettings s = fromBuild();

    const struct
    {
        const char *option;
        const char *variable;
        QString HostSettings::*field;
    } overrides[] = {
        {"--service-url", "MAREVO_SERVICE_URL", &HostSettings::serviceUrl},
        {"--signing-key", "MAREVO_SIGNING_KEY", &HostSettings::signingKey},
        {"--update-url", "MAREVO_UPDATE_URL", &HostSettings::updateUrl},
        {"--update-key", "MAREVO_UPDATE_KEY", &HostSettings::updateKey},
        {"--bible-version", "MAREVO_BIBLE_VERSION", &HostSettings::bibleVersion},
        {"--bible-second-version", "MAREVO_BIBLE_SECOND_VERSION", &HostSettings::bibleSecondVersion},
        {"--bible-badge", "MAREVO_BIBLE_BADGE", &HostSettings::bibleBadge},
    };
    // The environment goes first, so a command-line value for the same field, read below, replaces
    // it.
    for (const auto &o : overrides) {
        if (environment.contains(QLatin1String(o.variable)))
            s.*(o.field) = environment.value(QLatin1String(o.variable));
    }

    bool startPathSeen = false;
    // Argument 0 is skipped. "--update-url x" and "--update-url=x" set the same field. The one
    // bare argument becomes the start path, and a second bare argument is an error.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        bool matched = false;
        for (const auto &o : overrides) {
            const QString name = QLatin1String(o.option);
            if (arg == name) {
                if (i + 1 >= arguments.size()) {
                    *error = QStringLiteral("missing value for %1").arg(name);
                    return std::nullopt;
                }
                s.*(o.field) = arguments.at(++i);
                matched = true;
            } else if (arg.startsWith(name + u'=')) {
                s.*(o.field) = arg.mid(name.size() + 1);
                matched = true;
            }
            if (matched)
                break;
        }
        if (matched)
            continue;
        if (arg.startsWith(u"--")) {
            *error = QStringLiteral("unknown option %1").arg(arg);
            return std::nullopt;
        }
        if (startPathSeen) {
            *error = QStringLiteral("unexpected argument %1").arg(arg);
            return std::nullopt;
        }
        startPathSeen = true;
        s.startPath = arg;
    }

    // A link from an e-mail arrives as marevo://path?query.
    if (s.startPath.startsWith(u"marevo://")) {
        const QUrl link(s.startPath);
        s.startPath = u'/' + link.host() + link.path();
        if (link.hasQuery())
            s.startPath += u'?' + link.query(QUrl::FullyEncoded);
        if (s.startPath.size() > 1 && s.startPath.endsWith(u'/'))
            s.startPath.chop(1);
    }
    if (!s.startPath.startsWith(u'/')) {
        *error = QStringLiteral("start path must begin with /: %1").arg(s.startPath);
        return std::nullopt;
    }

    while (s.serviceUrl.endsWith(u'/'))
        s.serviceUrl.chop(1);
    if (!isHttpUrl(s.serviceUrl)) {
        *error = QStringLiteral("invalid service URL: %1").arg(s.serviceUrl);
        return std::nullopt;
    }
    // Updates are fetched over https only: an update host reached in the clear could hand out
    // anything, and the signature check would be the last line of defence.
    if (!s.updateUrl.isEmpty() && (!isHttpUrl(s.updateUrl) || !s.updateUrl.startsWith(u"https://"))) {
        *error = QStringLiteral("the update endpoint must be an https URL: %1").arg(s.updateUrl);
        return std::nullopt;
    }
    return s;
}

const HostSettings &HostSettings::current()
{
    return currentSettings();
}

void HostSettings::setCurrent(const HostSettings &settings)
{
    currentSettings() = settings;
}

} // namespace marevo
