/*
 * Builds JSON text by hand where member order matters. value() borrows QJsonDocument's compact
 * writer for a single value. string() escapes text directly. object() joins member texts that are
 * already encoded, encoding each key through value().
 */
#include "JsonText.h"

#include <QJsonArray>
#include <QJsonDocument>

QByteArray JsonText::value(const QJsonValue &value)
{
    // QJsonDocument writes only arrays and objects: wrap and strip the brackets.
    const QByteArray wrapped = QJsonDocument(QJsonArray {value}).toJson(QJsonDocument::Compact);
    // Example: the string a is written as ["a"], and mid drops the brackets, leaving "a".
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

QByteArray JsonText::string(QStringView text)
{
    static const char hex[] = "0123456789abcdef";
    QByteArray out;
    out.reserve(text.size() + 2);
    out.append('"');
    // plain marks the start of the run not yet copied. Each run is converted to UTF-8 in one
    // piece, so surrogate pairs within it stay together.
    qsizetype plain = 0;
    const auto flush = [&](qsizetype end) {
        if (end > plain)
            out.append(text.mid(plain, end - plain).toUtf8());
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // Every code unit from 0x20 up except the quote and backslash stays in the run, including
        // all non-ASCII text.
        if (c >= 0x20 && c != u'"' && c != u'\\')
            continue;
        flush(i);
        plain = i + 1;
        switch (c) {
        case u'"':
            out.append("\\\"");
            break;
        case u'\\':
            out.append("\\\\");
            break;
        case u'\n':
            out.append("\\n");
            break;
        case u'\r':
            out.append("\\r");
            break;
        case u'\t':
            out.append("\\t");
            break;
        default:
            out.append("\\u00").append(hex[c >> 4]).append(hex[c & 0xf]);
        }
    }
    flush(text.size());
    out.append('"');
    return out;
}
