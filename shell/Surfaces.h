#pragma once

#include <QHash>
#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// Components one feature area lends to another's screens, by name (the lesson screen shows the
// assistant's panel): the lender registers it at start, the borrower loads what it finds, so the
// areas do not depend on each other.
class Surfaces : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static Surfaces *instance();
    static Surfaces *create(QQmlEngine *, QJSEngine *);

    void add(const QString &name, const QUrl &component) { m_components.insert(name, component); }
    void clear() { m_components.clear(); }
    // Empty when no area lends one by that name.
    Q_INVOKABLE QUrl url(const QString &name) const { return m_components.value(name); }

private:
    using QObject::QObject;
    QHash<QString, QUrl> m_components;
};
