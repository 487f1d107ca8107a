/*
 * Reads an object's members in the order they stand in the raw JSON text. The whole text is first
 * validated with QJsonDocument. A light Scanner then walks the text by byte positions, and
 * scanObject records each member's key together with the start and length of its value.
 * orderedMembers narrows the text to one member's value per path step, and for the final object it
 * parses each value separately. Since validation comes first, the scanner can rely on brackets and
 * quotes being balanced.
 */
#include "OrderedJson.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace marevo::client {

namespace {

// Scans one JSON text without building values, to find where each member begins and ends.
struct Scanner
{
    const QByteArray &text;
    qsizetype pos = 0;

    void skipSpace()
    {
        while (pos < text.size()
            && (text[pos] == ' ' || text[pos] == '\n' || text[pos] == '\r' || text[pos] == '\t'))
            ++pos;
    }

    bool skipString()
    {
        if (pos >= text.size() || text[pos] != '"')
            return false;
        for (++pos; pos < text.size(); ++pos) {
            // A backslash skips the following byte, so an escaped quote inside a string does not
            // end it.
            if (text[pos] == '\\')
                ++pos;
            else if (text[pos] == '"') {
                ++pos;
                return true;
            }
        }
        return false;
    }

    // Skips one value of any kind; strings are skipped whole so brackets inside them don't count.
    bool skipValue()
    {
        skipSpace();
        if (pos >= text.size())
            return false;
        const char c = text[pos];
        if (c == '"')
            return skipString();
        if (c == '{' || c == '[') {
            // Braces and brackets share one depth count, which balanced input keeps correct. For
            // {"a":[1]}: { gives 1, [ gives 2, ] gives 1, and } gives 0, returning just past the
            // closing brace.
            int depth = 0;
            while (pos < text.size()) {
                const char d = text[pos];
                if (d == '"') {
                    if (!skipString())
                        return false;
                    continue;
                }
                if (d == '{' || d == '[')
                    ++depth;
                else if (d == '}' || d == ']') {
                    if (--depth == 0) {
                        ++pos;
                        return true;
                    }
                }
                ++pos;
            }
            return false;
        }
        // Numbers, true, false and null run up to the next delimiter or whitespace.
        while (pos < text.size() && text[pos] != ',' && text[pos] != '}' && text[pos] != ']'
            && text[pos] != ' ' && text[pos] != '\n' && text[pos] != '\r' && text[pos] != '\t')
            ++pos;
        return true;
    }
};

QJsonValue parseValue(const QByteArray &valueText)
{
    // The brackets let fromJson accept a bare scalar: 5 becomes [5], and element 0 is 5.
    const QJsonDocument doc = QJsonDocument::fromJson('[' + valueText + ']');
    return doc.array().at(0);
}

// Reads the members of the object starting at scanner.pos.
std::optional<QList<QPair<QString, QPair<qsizetype, qsizetype>>>> scanObject(Scanner &s)
{
    s.skipSpace();
    if (s.pos >= s.text.size() || s.text[s.pos] != '{')
        return std::nullopt;
    ++s.pos;
    QList<QPair<QString, QPair<qsizetype, qsizetype>>> members;
    s.skipSpace();
    if (s.pos < s.text.size() && s.text[s.pos] == '}')
        return members;
    while (s.pos < s.text.size()) {
        s.skipSpace();
        const qsizetype keyStart = s.pos;
        if (!s.skipString())
            return std::nullopt;
        // The key's text still has its quotes, so parsing it as a value decodes any escapes.
        const QString key = parseValue(s.text.mid(keyStart, s.pos - keyStart)).toString();
        s.skipSpace();
        if (s.pos >= s.text.size() || s.text[s.pos] != ':')
            return std::nullopt;
        ++s.pos;
        s.skipSpace();
        const qsizetype valueStart = s.pos;
        if (!s.skipValue())
            return std::nullopt;
        // Stores the value's start and length in text, not the value itself.
        members.append({key, {valueStart, s.pos - valueStart}});
        s.skipSpace();
        if (s.pos < s.text.size() && s.text[s.pos] == ',') {
            ++s.pos;
            continue;
        }
        if (s.pos < s.text.size() && s.text[s.pos] == '}')
            return members;
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

std::optional<OrderedMembers> orderedMembers(const QByteArray &json, const QStringList &path)
{
    QJsonParseError error;
    // Used only for validation; the parsed document is discarded.
    QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;

    // Each step replaces text with the chosen member's value, so the next scan starts at that
    // value's opening brace. A value that is not an object fails scanObject.
    QByteArray text = json;
    for (qsizetype depth = 0;; ++depth) {
        Scanner s {text};
        const auto members = scanObject(s);
        if (!members)
            return std::nullopt;
        // For the path {data, fields}, depth 0 narrows to data, depth 1 narrows to fields, and at
        // depth 2 the members of fields are returned.
        if (depth == path.size()) {
            OrderedMembers out;
            for (const auto &m : *members)
                out.append({m.first, parseValue(text.mid(m.second.first, m.second.second))});
            return out;
        }
        bool found = false;
        // A repeated key resolves to its last occurrence, as in QJsonDocument.
        for (auto it = members->crbegin(); it != members->crend(); ++it) {
            if (it->first == path.at(depth)) {
                text = text.mid(it->second.first, it->second.second);
                found = true;
                break;
            }
        }
        if (!found)
            return std::nullopt;
    }
}

} // namespace marevo::client
