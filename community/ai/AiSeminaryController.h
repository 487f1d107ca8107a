/*
 * Declares a screen object created from QML that holds an organization's assistant conversations
 * as two list models, one for the conversation list and one for the open conversation's messages.
 * It also exposes busy flags and an error text. Its notifications are grouped: loading and
 * listFailed change with listChanged; hasOpen, openId and title with conversationChanged; sending,
 * creating and errorText with stateChanged. Network work for listing, opening, creating, removing
 * and sending runs in the private coroutines.
 */
#pragma once

#include "AiRecords.h"
#include "RecordListModel.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcorotask.h>

// The seminary's assistant screen: its data lives in the screen (no shared cache). The question
// is added to the open conversation at once and the service's copy replaces the conversation
// when the answer arrives; a failed question stays where it was shown.
class AiSeminaryController : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(
        QString organizationId READ organizationId WRITE setOrganizationId NOTIFY organizationIdChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY listChanged)
    Q_PROPERTY(bool listFailed READ listFailed NOTIFY listChanged)
    Q_PROPERTY(RecordListModel *conversations READ conversations CONSTANT)
    Q_PROPERTY(bool hasOpen READ hasOpen NOTIFY conversationChanged)
    Q_PROPERTY(QString openId READ openId NOTIFY conversationChanged)
    Q_PROPERTY(QString title READ title NOTIFY conversationChanged)
    Q_PROPERTY(RecordListModel *messages READ messages CONSTANT)
    Q_PROPERTY(bool sending READ sending NOTIFY stateChanged)
    Q_PROPERTY(bool creating READ creating NOTIFY stateChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)

public:
    explicit AiSeminaryController(QObject *parent = nullptr);

    QString organizationId() const { return m_organizationId; }
    void setOrganizationId(const QString &id);
    bool loading() const { return m_loading; }
    bool listFailed() const { return m_listFailed; }
    // Declared CONSTANT, so QML reads the pointer once; the same model object has to stay in place
    // for the controller's whole life.
    RecordListModel *conversations() const { return m_conversationRows; }
    bool hasOpen() const { return m_open.has_value(); }
    // Empty when no conversation is open.
    QString openId() const { return m_open ? m_open->id : QString(); }
    QString title() const;
    RecordListModel *messages() const { return m_messageRows; }
    bool sending() const { return m_sending; }
    bool creating() const { return m_creating; }
    QString errorText() const { return m_error; }

    Q_INVOKABLE void select(const QString &conversationId);
    Q_INVOKABLE void create();
    Q_INVOKABLE void remove(const QString &conversationId);
    Q_INVOKABLE bool send(const QString &text);

    // Nothing is needed before properties are set; the work starts in componentComplete.
    void classBegin() override { }
    void componentComplete() override;

signals:
    void organizationIdChanged();
    void listChanged();
    void conversationChanged();
    void stateChanged();

private:
    QString base() const;
    void setOpen(const std::optional<AiConversation> &conversation);
    void rebuildList();
    QCoro::Task<> loadList();
    // The coroutines take their strings by value, so the coroutine frame owns copies that outlive
    // the caller's references across each suspension.
    QCoro::Task<> loadConversation(QString conversationId);
    QCoro::Task<> sendCreate();
    QCoro::Task<> sendRemove(QString conversationId);
    QCoro::Task<> sendMessage(QString conversationId, QString text);

    QString m_organizationId;
    bool m_complete = false;
    bool m_loading = false;
    bool m_listLoaded = false;
    bool m_listFailed = false;
    QList<AiConversation> m_list;
    // Empty means no conversation is open; hasOpen and openId read only this.
    std::optional<AiConversation> m_open;
    // Owned row models behind the two CONSTANT properties.
    RecordListModel *m_conversationRows;
    RecordListModel *m_messageRows;
    bool m_sending = false;
    bool m_creating = false;
    QString m_error;
};
