#pragma once

#include <QAbstractListModel>
#include <QJsonArray>
#include <QQmlParserStatus>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class Query;

// One page of a paged list read ({"data": [...], "pagination": {page, total, totalPages}}), for the
// consoles' tables. The rows' roles are the record fields named in `roles`; `record(row)` gives a
// whole record. Reads go through the query cache under `key` + the page, so invalidating `key`
// refetches the page on screen.
class PagedListModel : public QAbstractListModel, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QStringList key MEMBER m_key NOTIFY requestChanged)
    Q_PROPERTY(QString path MEMBER m_path NOTIFY requestChanged)
    Q_PROPERTY(int page READ page WRITE setPage NOTIFY requestChanged)
    Q_PROPERTY(int limit MEMBER m_limit NOTIFY requestChanged)
    Q_PROPERTY(QStringList roles MEMBER m_roleNames NOTIFY rolesChanged)
    Q_PROPERTY(int total READ total NOTIFY pageLoaded)
    Q_PROPERTY(int totalPages READ totalPages NOTIFY pageLoaded)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)

public:
    explicit PagedListModel(QObject *parent = nullptr);
    ~PagedListModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int page() const { return m_page; }
    void setPage(int page);
    int total() const { return m_total; }
    int totalPages() const { return m_totalPages; }
    bool loading() const;
    QString error() const;

    Q_INVOKABLE QVariantMap record(int row) const;
    Q_INVOKABLE void nextPage() { setPage(m_page + 1); }
    Q_INVOKABLE void previousPage() { setPage(m_page - 1); }
    Q_INVOKABLE void refetch();

    void classBegin() override { }
    void componentComplete() override;

signals:
    void requestChanged();
    void rolesChanged();
    void pageLoaded();
    void stateChanged();

private:
    void request();
    void takeAnswer();

    QStringList m_key;
    QString m_path;
    int m_page = 1;
    int m_limit = 20;
    QStringList m_roleNames;
    QJsonArray m_rows;
    int m_total = 0;
    int m_totalPages = 0;
    bool m_complete = false;
    Query *m_query = nullptr;
};
