#pragma once

#include <QHash>
#include <QObject>
#include <QUrl>

// Components one feature area lends to another's screens, by name (the lesson screen shows the
// assistant's panel): the lender registers it at start, the borrower loads what it finds, so the
// areas do not depend on each other. Borrowers read it from C++ (their screen's controller).
class Surfaces : public QObject
{
    Q_OBJECT

public:
    static Surfaces *instance();

    void add(const QString &name, const QUrl &component) { m_components.insert(name, component); }
    void clear() { m_components.clear(); }
    // Empty when no area lends one by that name.
    QUrl url(const QString &name) const { return m_components.value(name); }

private:
    using QObject::QObject;
    QHash<QString, QUrl> m_components;
};
