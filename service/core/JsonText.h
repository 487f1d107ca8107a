#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringView>

// JSON text with members in a chosen order. QJsonObject sorts its keys, but some answers
// (upload form fields) are read by the client in the order written.
class JsonText
{
public:
    // The JSON text of one value (strings escaped, numbers and nested values as QJsonDocument writes them).
    static QByteArray value(const QJsonValue &value);
    // A JSON string of `text` ("\"", "\\" and control characters escaped), UTF-8; written directly,
    // for long lists built without QJsonObject.
    static QByteArray string(QStringView text);
    // An object whose members are already JSON text, written in the given order.
    static QByteArray object(const QList<QPair<QString, QByteArray>> &members);
};
