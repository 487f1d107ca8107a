#pragma once

#include "Async.h"
#include "ProjectionScreen.h"

#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

// The service projection screen: the service list and the themes read together on entry, the
// list's slides set and its own theme (or the starting one) applied. Failed reads leave what there
// is, except the service list's: an empty running order minutes before a service must say why.
class ProjectionControlController : public ProjectionScreen
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString serviceListId READ serviceListId WRITE setServiceListId NOTIFY addressChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(QString title READ title NOTIFY stateChanged)
    Q_PROPERTY(QString loadError READ loadError NOTIFY stateChanged)

public:
    explicit ProjectionControlController(QObject *parent = nullptr);

    QString serviceListId() const { return m_serviceListId; }
    void setServiceListId(const QString &id);
    bool loading() const { return m_loading; }
    QString title() const { return m_title; }
    QString loadError() const { return m_loadError; }

    Q_INVOKABLE void retry();

signals:
    void stateChanged();

protected:
    void reload() override;

private:
    QCoro::Task<> load();

    QString m_serviceListId;
    bool m_loading = false;
    QString m_title;
    QString m_loadError;
    marevo::LatestAnswer m_latest;
};
