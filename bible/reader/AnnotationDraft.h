#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The text of an annotation being written: at most 5,000 UTF-16 code units; an edit that would
// pass the limit is refused whole, so a long paste never arrives cut.
class AnnotationDraft : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(int remaining READ remaining NOTIFY textChanged)
    Q_PROPERTY(bool warning READ warning NOTIFY textChanged)
    Q_PROPERTY(bool blank READ blank NOTIFY textChanged)

public:
    static constexpr int kLimit = 5000;
    static constexpr int kWarningBelow = 100;

    using QObject::QObject;

    QString text() const { return m_text; }
    // Sets the text unless it passes the limit.
    void setText(const QString &text) { offer(text); }
    int remaining() const { return kLimit - int(m_text.size()); }
    bool warning() const { return remaining() < kWarningBelow; }
    bool blank() const { return m_text.trimmed().isEmpty(); }

    // Takes the edited text if it fits; false (and the text unchanged) otherwise.
    Q_INVOKABLE bool offer(const QString &text);

signals:
    void textChanged();

private:
    QString m_text;
};
