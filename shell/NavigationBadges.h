#pragma once

#include <QHash>
#include <QObject>
#include <QString>

// Counts shown as sidebar badges, set by the module that knows them (the chat's unread total),
// so the shell draws a badge without depending on the module behind it.
class NavigationBadges : public QObject
{
    Q_OBJECT
public:
    static NavigationBadges *instance();

    void setCount(const QString &key, int count);
    int count(const QString &key) const { return m_counts.value(key); }
    QHash<QString, int> counts() const { return m_counts; }

signals:
    void countsChanged();

private:
    using QObject::QObject;
    QHash<QString, int> m_counts;
};
