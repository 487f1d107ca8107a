/*
 * Parses a multipart/form-data body into named parts whose data are views into the caller's body.
 * parse takes the boundary from the Content-Type parameters through headerParams and paramValue,
 * skips any preamble, then walks the body one part at a time. For each part it reads the header
 * block for Content-Disposition and Content-Type, and the data runs up to the next CRLF-prefixed
 * delimiter. A "--" after a delimiter ends the form, and each structural mismatch returns nullopt
 * rather than a partial form.
 */
#include "MultipartBody.h"

#include <QUrl>

namespace {

// Splits `a=b; c="d; e"` into (name, value) pairs, unquoting quoted values.
QList<QPair<QByteArray, QByteArray>> headerParams(QByteArrayView text)
{
    QList<QPair<QByteArray, QByteArray>> params;
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Example: `boundary="x;y"; charset=utf-8` gives (boundary, x;y) and (charset, utf-8). Names
    // are lowercased, values keep their case.
    while (i < n) {
        while (i < n && (text[i] == ';' || text[i] == ' ' || text[i] == '\t'))
            ++i;
        const qsizetype nameStart = i;
        while (i < n && text[i] != '=' && text[i] != ';')
            ++i;
        QByteArray name = text.sliced(nameStart, i - nameStart).trimmed().toByteArray().toLower();
        QByteArray value;
        if (i < n && text[i] == '=') {
            ++i;
            if (i < n && text[i] == '"') {
                ++i;
                while (i < n && text[i] != '"') {
                    // A backslash makes the next byte literal, so `\"` adds a quote instead of
                    // ending the value.
                    if (text[i] == '\\' && i + 1 < n)
                        ++i;
                    value.append(text[i]);
                    ++i;
                }
                // If the quote is never closed, i passes n and the outer loop stops, keeping the
                // value read so far.
                ++i; // closing quote
            } else {
                const qsizetype valueStart = i;
                while (i < n && text[i] != ';')
                    ++i;
                value = text.sliced(valueStart, i - valueStart).trimmed().toByteArray();
            }
        }
        // A pair such as `=v` has no name and is dropped.
        if (!name.isEmpty())
            params.append({name, value});
    }
    return params;
}

// The first match wins on duplicate names. found tells an absent parameter from one present with
// an empty value.
QByteArray paramValue(
    const QList<QPair<QByteArray, QByteArray>> &params, QByteArrayView name, bool *found = nullptr)
{
    for (const auto &[key, value] : params) {
        if (key == name) {
            if (found)
                *found = true;
            return value;
        }
    }
    if (found)
        *found = false;
    return {};
}

} // namespace

std::optional<MultipartBody> MultipartBody::parse(const QByteArray &contentTypeHeader, const QByteArray &body)
{
    const qsizetype semicolon = contentTypeHeader.indexOf(';');
    const QByteArray mediaType = contentTypeHeader.left(semicolon).trimmed().toLower();
    // Requiring a semicolon rejects a bare media type that has no boundary parameter.
    if (mediaType != "multipart/form-data" || semicolon < 0)
        return std::nullopt;
    const QByteArray boundary
        = paramValue(headerParams(QByteArrayView(contentTypeHeader).sliced(semicolon + 1)), "boundary");
    if (boundary.isEmpty() || boundary.size() > 200)
        return std::nullopt;

    const QByteArray delimiter = "--" + boundary;
    // Later delimiters count only after CRLF, so boundary-like text in the middle of a line of
    // data does not end a part.
    const QByteArray nextDelimiter = "\r\n" + delimiter;
    qsizetype pos = 0;
    if (body.startsWith(delimiter)) {
        pos = delimiter.size();
    } else {
        // A preamble before the first delimiter is allowed and ignored.
        pos = body.indexOf(nextDelimiter);
        if (pos < 0)
            return std::nullopt;
        pos += nextDelimiter.size();
    }

    MultipartBody form;
    for (;;) {
        // The close delimiter ends the form, and any epilogue after it is ignored.
        if (QByteArrayView(body).sliced(pos).startsWith("--"))
            return form;
        while (pos < body.size() && (body[pos] == ' ' || body[pos] == '\t'))
            ++pos;
        if (!QByteArrayView(body).sliced(pos).startsWith("\r\n"))
            return std::nullopt;
        pos += 2;
        // Searching from pos-2 lets a part with no header lines match its blank line right here.
        // Its header list is then empty, so it fails the name check.
        const qsizetype headersEnd = body.indexOf("\r\n\r\n", pos - 2);
        if (headersEnd < 0)
            return std::nullopt;

        Part part;
        bool named = false;
        const QList<QByteArray> lines
            = headersEnd > pos ? body.mid(pos, headersEnd - pos).split('\n') : QList<QByteArray>();
        for (QByteArray line : lines) {
            line = line.trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray headerName = line.left(colon).trimmed().toLower();
            const QByteArray headerValue = line.mid(colon + 1).trimmed();
            if (headerName == "content-disposition") {
                const qsizetype sep = headerValue.indexOf(';');
                // left(-1) returns the whole value, so the sep check rejects a disposition with no
                // parameters.
                if (headerValue.left(sep).trimmed().toLower() != "form-data" || sep < 0)
                    return std::nullopt;
                const auto params = headerParams(QByteArrayView(headerValue).sliced(sep + 1));
                part.name = paramValue(params, "name", &named);
                bool hasFileName = false;
                const QByteArray extended = paramValue(params, "filename*", &hasFileName);
                if (hasFileName) {
                    // RFC 5987: charset'language'percent-encoded
                    const qsizetype quote = extended.lastIndexOf('\'');
                    part.fileName = QUrl::fromPercentEncoding(extended.mid(quote + 1));
                    part.isFile = true;
                } else {
                    part.fileName = QString::fromUtf8(paramValue(params, "filename", &hasFileName));
                    // An empty filename still marks the part as a file.
                    part.isFile = hasFileName;
                }
            } else if (headerName == "content-type") {
                part.contentType = headerValue;
            }
        }
        if (!named)
            return std::nullopt;

        const qsizetype dataStart = headersEnd + 4;
        // The CRLF before the next delimiter belongs to the delimiter, not to the data.
        const qsizetype dataEnd = body.indexOf(nextDelimiter, dataStart);
        if (dataEnd < 0)
            return std::nullopt;
        part.data = QByteArrayView(body).sliced(dataStart, dataEnd - dataStart);
        form.m_parts.append(part);
        // pos now sits just after the boundary, where either "--" or optional blanks and a CRLF
        // must follow.
        pos = dataEnd + nextDelimiter.size();
    }
}
