/*
 * Declares the process-wide sidebar state that QML reads as a singleton. toggleCollapse flips it,
 * and load rereads the stored choice.
 */
#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// Whether the navigation sidebar is collapsed, kept in `marevo-sidebar`.
class SidebarContext : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool isCollapsed READ isCollapsed NOTIFY collapsedChanged)

public:
    static SidebarContext *instance();
    static SidebarContext *create(QQmlEngine *, QJSEngine *);
    bool isCollapsed() const { return m_collapsed; }
    Q_INVOKABLE void toggleCollapse();
    // Callable again to reread the store; it emits collapsedChanged each time.
    void load();

signals:
    void collapsedChanged();

private:
    explicit SidebarContext(QObject *parent = nullptr);
    void save() const;
    bool m_collapsed = false;
};
