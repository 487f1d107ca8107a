#pragma once

#include "ProfileRecord.h"

#include <QJsonObject>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

// The personal-data form: names, phone and biography, and their save. Until a read of the
// profile has succeeded, phone and biography are sent only if the user typed in them, so a save
// after a failed read never clears values the user could not see.
class ProfileEditor : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by ProfileController")
    Q_PROPERTY(QString firstName MEMBER m_firstName NOTIFY fieldsChanged)
    Q_PROPERTY(QString lastName MEMBER m_lastName NOTIFY fieldsChanged)
    Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY fieldsChanged)
    // Cut at the limit when set; the screen puts the cut text back and its cursor after it.
    Q_PROPERTY(QString bio READ bio WRITE setBio NOTIFY fieldsChanged)
    Q_PROPERTY(int bioLength READ bioLength NOTIFY fieldsChanged)
    Q_PROPERTY(int bioLimit READ bioLimit CONSTANT)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY stateChanged)
    Q_PROPERTY(QString message READ message NOTIFY stateChanged)
    Q_PROPERTY(bool messageIsError READ messageIsError NOTIFY stateChanged)

public:
    explicit ProfileEditor(QObject *parent = nullptr);

    QString phone() const { return m_phone; }
    void setPhone(const QString &phone);
    QString bio() const { return m_bio; }
    void setBio(const QString &bio);
    // Takes what the user's edit made of the biography; answers where the cursor belongs when the
    // edit had to be cut, or -1.
    Q_INVOKABLE int editBio(const QString &text);
    int bioLength() const { return int(m_bio.size()); }
    int bioLimit() const;
    bool isSaving() const { return m_saving; }
    QString message() const { return m_message; }
    bool messageIsError() const { return m_messageIsError; }

    // The fields as read from the service; phone and biography count as seen from now on.
    void fill(const ProfileRecord &record);
    void showLoadFailure();

    Q_INVOKABLE void submit();

signals:
    void fieldsChanged();
    void stateChanged();
    void saved();

private:
    QCoro::Task<> send(QJsonObject body);
    void setMessage(const QString &text, bool isError);

    QString m_firstName;
    QString m_lastName;
    QString m_phone;
    QString m_bio;
    bool m_loaded = false;
    bool m_phoneTyped = false;
    bool m_bioTyped = false;
    bool m_saving = false;
    QString m_message;
    bool m_messageIsError = false;
};
