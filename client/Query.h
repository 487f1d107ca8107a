/*
 * Declares a QML element for one keyed service read. Its inputs (key, path, enabled and staleTime)
 * all notify through keyChanged. Its outputs (data, isLoading, isFetching and error) all notify
 * through stateChanged. It implements QQmlParserStatus, so componentComplete marks the point after
 * QML has set its initial properties; PagedListModel, which creates a Query in C++, calls
 * componentComplete itself.
 */
#pragma once

#include <QJsonValue>
#include <QObject>
#include <QQmlParserStatus>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// A cached service read for a screen: `key` names the data, `path` is the request.
class Query : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QStringList key READ key WRITE setKey NOTIFY keyChanged)
    Q_PROPERTY(QString path READ path WRITE setPath NOTIFY keyChanged)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY keyChanged)
    Q_PROPERTY(int staleTime MEMBER m_staleMs NOTIFY keyChanged)
    Q_PROPERTY(QVariant data READ data NOTIFY stateChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY stateChanged)
    Q_PROPERTY(bool isFetching READ isFetching NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)

public:
    explicit Query(QObject *parent = nullptr);
    ~Query() override;

    QStringList key() const { return m_key; }
    void setKey(const QStringList &key);
    QString path() const { return m_path; }
    void setPath(const QString &path);
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    QJsonValue json() const;
    // Rebuilt from json() on every read, so a QML binding on data picks up each answer when
    // stateChanged fires.
    QVariant data() const { return json().toVariant(); }
    bool isLoading() const;
    bool isFetching() const;
    QString error() const;

    Q_INVOKABLE void refetch();

    void classBegin() override { }
    void componentComplete() override;

signals:
    void keyChanged();
    void stateChanged();

private:
    void attach();
    void detach();
    QStringList m_key;
    QString m_path;
    bool m_enabled = true;
    bool m_complete = false;
    bool m_attached = false;
    QStringList m_attachedKey;
    // In milliseconds; the default, 300000 (five minutes), matches QueryCache::kDefaultStaleMs.
    int m_staleMs = 300000;
};
