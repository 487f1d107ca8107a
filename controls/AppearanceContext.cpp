/*
 * Keeps the theme and font size as one JSON text in LocalStore, read at construction and rewritten
 * on every change. Setters accept only the known names and ignore repeats without signalling.
 */
#include "AppearanceContext.h"
#include "QmlSingleton.h"

#include "LocalStore.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>

namespace {
const QString kKey = QStringLiteral("marevo-appearance");
}

AppearanceContext::AppearanceContext(QObject *parent)
    : QObject(parent)
{
    load();
}

AppearanceContext *AppearanceContext::instance()
{
    // Built once on first call and never deleted.
    static AppearanceContext *context = new AppearanceContext;
    return context;
}

AppearanceContext *AppearanceContext::create(QQmlEngine *, QJSEngine *)
{
    return qmlSingletonInstance<AppearanceContext>();
}

void AppearanceContext::load()
{
    // Defaults are reset first, so a reload that finds a field missing falls back to the default
    // rather than the previous value.
    m_theme = QStringLiteral("light");
    m_fontSize = QStringLiteral("normal");
    // Unreadable or missing stored text yields an empty object, so both defaults stand.
    m_stored = QJsonDocument::fromJson(LocalStore::instance()->value(kKey).toUtf8()).object();
    const QJsonObject &stored = m_stored;
    // Only known values are taken; anything else keeps the default.
    const QString theme = stored.value(u"theme").toString();
    if (theme == u"light" || theme == u"dark")
        m_theme = theme;
    const QString size = stored.value(u"fontSize").toString();
    if (size == u"small" || size == u"normal" || size == u"large")
        m_fontSize = size;
    // Writes back the checked values, so an unknown stored theme or size is replaced in the store
    // by the default.
    save();
    emit changed();
}

int AppearanceContext::rootSize() const
{
    if (m_fontSize == u"small")
        return 14;
    if (m_fontSize == u"large")
        return 18;
    return 16;
}

void AppearanceContext::setTheme(const QString &theme)
{
    // Unknown names and the current value change nothing and emit nothing.
    if (theme == m_theme || (theme != u"light" && theme != u"dark"))
        return;
    m_theme = theme;
    save();
    emit changed();
}

void AppearanceContext::setFontSize(const QString &fontSize)
{
    if (fontSize == m_fontSize || (fontSize != u"small" && fontSize != u"normal" && fontSize != u"large"))
        return;
    m_fontSize = fontSize;
    save();
    emit changed();
}

void AppearanceContext::save() const
{
    // Starts from the stored object so unknown fields survive; only the two known keys are
    // overwritten.
    QJsonObject object = m_stored;
    object.insert(u"theme"_qs, m_theme);
    object.insert(u"fontSize"_qs, m_fontSize);
    LocalStore::instance()->setValue(
        kKey, QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
}
