#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

class QQmlEngine;
class QJSEngine;

// The unread chat messages of the current organization, for the navigation badge.
class ChatStatusContext : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int totalUnread READ totalUnread NOTIFY totalUnreadChanged)

public:
    static ChatStatusContext *instance();
    static ChatStatusContext *create(QQmlEngine *, QJSEngine *);
    int totalUnread() const { return m_total; }
    Q_INVOKABLE void refreshUnread() { refresh(); }
    QCoro::Task<> refresh();

signals:
    void totalUnreadChanged();

private:
    explicit ChatStatusContext(QObject *parent = nullptr);
    void setTotal(int total);
    void onContextChanged();
    int m_total = 0;
};
