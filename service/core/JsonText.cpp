#include "JsonText.h"

#include <QJsonArray>
#include <QJsonDocument>

QByteArray JsonText::value(const QJsonValue &value)
{
    // QJsonDocument writes only arrays and objects: wrap and strip the brackets.
    const QByteArray wrapped = QJsonDocument(QJsonArray {value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

QByteArray JsonText::object(const QList<QPair<QString, QByteArray>> &members)
{
    QByteArray out("{");
    bool first = true;
    for (const auto &[key, text] : members) {
        if (!first)
            out.append(',');
        first = false;
        out.append(value(key)).append(':').append(text);
    }
    out.append('}');
    return out;
}
