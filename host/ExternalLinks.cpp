/*
 * Opens URLs through a replaceable opener, which by default is the desktop's handler, but only
 * after they match a pattern. One process-wide instance is shared with QML under C++ ownership.
 */
#include "ExternalLinks.h"
#include "QmlSingleton.h"

#include <QDesktopServices>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QUrl>

ExternalLinks::ExternalLinks(QObject *parent)
    : QObject(parent)
    , m_opener([](const QString &url) { return QDesktopServices::openUrl(QUrl(url)); })
{
}

ExternalLinks *ExternalLinks::instance()
{
    static ExternalLinks *links = new ExternalLinks;
    return links;
}

ExternalLinks *ExternalLinks::create(QQmlEngine *, QJSEngine *)
{
    return qmlSingletonInstance<ExternalLinks>();
}

bool ExternalLinks::isAllowed(const QString &url)
{
    // \w is Unicode-aware, as in the pattern's original engine.
    static const QRegularExpression pattern(QStringLiteral(R"(^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+)"),
        QRegularExpression::UseUnicodePropertiesOption);
    // The pattern needs a word character right after the scheme and at least one more character
    // after that, so "mailto:a" fails and "mailto:ab" passes.
    return pattern.match(url).hasMatch();
}

bool ExternalLinks::open(const QString &url)
{
    if (!isAllowed(url))
        return false;
    return m_opener(url);
}

void ExternalLinks::setOpener(Opener opener)
{
    m_opener = std::move(opener);
}
