#pragma once

#include "AiRecords.h"
#include "AiRules.h"
#include "RecordListModel.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

class Query;

// The general assistant screen: the user's conversations and the open one through the shared
// cache, and the questions shown before the service has them. A question the service confirmed is
// dropped when its copy of the conversation arrives; one that failed stays until another
// conversation is shown.
class AiAssistantController : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(
        QString organizationId READ organizationId WRITE setOrganizationId NOTIFY organizationIdChanged)
    Q_PROPERTY(RecordListModel *conversations READ conversations CONSTANT)
    Q_PROPERTY(bool listLoading READ listLoading NOTIFY listChanged)
    Q_PROPERTY(bool creating READ creating NOTIFY stateChanged)
    Q_PROPERTY(QString openId READ openId NOTIFY openChanged)
    Q_PROPERTY(QString title READ title NOTIFY conversationChanged)
    Q_PROPERTY(bool conversationLoading READ conversationLoading NOTIFY conversationChanged)
    Q_PROPERTY(RecordListModel *messages READ messages CONSTANT)
    Q_PROPERTY(bool awaiting READ awaiting NOTIFY stateChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)

public:
    explicit AiAssistantController(QObject *parent = nullptr);

    QString organizationId() const { return m_organizationId; }
    void setOrganizationId(const QString &id);
    RecordListModel *conversations() const { return m_conversationRows; }
    bool listLoading() const;
    bool creating() const { return m_creating; }
    QString openId() const { return m_openId; }
    QString title() const;
    bool conversationLoading() const;
    RecordListModel *messages() const { return m_messageRows; }
    bool awaiting() const { return m_awaiting; }
    QString errorText() const { return m_error; }

    Q_INVOKABLE void create();
    // Opens a conversation; what was shown unconfirmed goes.
    Q_INVOKABLE void open(const QString &conversationId);
    Q_INVOKABLE void remove(const QString &conversationId);
    // False when the guard refuses (blank, nothing open, an answer awaited): the field keeps its text.
    Q_INVOKABLE bool send(const QString &text);

    void classBegin() override { }
    void componentComplete() override;

signals:
    void organizationIdChanged();
    void listChanged();
    void openChanged();
    void conversationChanged();
    void stateChanged();

private:
    QString base() const;
    QStringList conversationKey(const QString &id) const;
    void attachConversation();
    void rebuildList();
    void rebuildMessages();
    QCoro::Task<> sendCreate();
    QCoro::Task<> sendRemove(QString conversationId);
    QCoro::Task<> sendMessage(QString conversationId, QString text, int local);

    QString m_organizationId;
    bool m_complete = false;
    Query *m_list;
    Query *m_conversation;
    RecordListModel *m_conversationRows;
    RecordListModel *m_messageRows;
    QString m_openId;
    QList<marevo::community::LocalMessage> m_local;
    int m_localSerial = 0;
    bool m_creating = false;
    bool m_awaiting = false;
    QString m_error;
};
