/*
 * Holds the sidebar's collapsed state in one process-wide object. The state is read from
 * LocalStore when the object is created and written back on every change.
 */
#include "SidebarContext.h"
#include "QmlSingleton.h"

#include "LocalStore.h"

#include <QQmlEngine>

namespace {
const QString kKey = QStringLiteral("marevo-sidebar");
}

SidebarContext::SidebarContext(QObject *parent)
    : QObject(parent)
{
    load();
}

SidebarContext *SidebarContext::instance()
{
    static SidebarContext *context = new SidebarContext;
    return context;
}

SidebarContext *SidebarContext::create(QQmlEngine *, QJSEngine *)
{
    return qmlSingletonInstance<SidebarContext>();
}

void SidebarContext::load()
{
    // Any stored text other than "collapsed", an absent one included, means expanded. save then
    // stores that normalised word.
    m_collapsed = LocalStore::instance()->value(kKey) == u"collapsed";
    save();
    emit collapsedChanged();
}

void SidebarContext::toggleCollapse()
{
    m_collapsed = !m_collapsed;
    save();
    emit collapsedChanged();
}

void SidebarContext::save() const
{
    LocalStore::instance()->setValue(
        kKey, m_collapsed ? QStringLiteral("collapsed") : QStringLiteral("expanded"));
}
