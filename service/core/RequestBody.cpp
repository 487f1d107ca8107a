/*
 * Validates a JSON body field by field. RequestBody hands out typed fields that hold the raw
 * member, whether its JSON type fit, and the parsed value. Every broken rule reports to the body,
 * which keeps only the first message. Item readers forward failures to their parent, so refusal()
 * on the top body covers nested objects. A type error waits for checking(), run at the first rule,
 * read or destruction, so nullable() and required() can first change how it is reported.
 */
#include "RequestBody.h"

#include <cmath>
#include <type_traits>

const QString RequestBody::invalidField = QStringLiteral("Los datos enviados no tienen el formato esperado");

template<typename T>
BodyField<T>::BodyField(
    RequestBody &body, const QJsonValue &raw, bool typeOk, std::optional<T> value, const QString &typeMessage)
    : m_body(body)
    , m_raw(raw)
    , m_typeOk(typeOk)
    , m_value(std::move(value))
    , m_typeMessage(typeMessage.isEmpty() ? RequestBody::invalidField : typeMessage)
{
}

template<typename T> bool BodyField<T>::checking()
{
    // Judged at the first rule or read, once nullable() and required() have had their say.
    if (!m_typeOk && !(m_nullable && m_raw.isNull())) {
        fail(m_typeMessage);
        m_typeOk = true; // reported once
    }
    if constexpr (std::is_same_v<T, QString>) {
        // With id(), an empty string fails with the type text even when no required() is called.
        if (m_nonEmpty && m_value && m_value->isEmpty())
            fail(m_typeMessage);
    }
    return !m_body.hasError();
}

template<typename T> void BodyField<T>::fail(const QString &message)
{
    m_body.fail(message);
    // Clearing the value makes later reads give the default, and makes isPresent() false.
    m_value.reset();
}

// The template's member definitions are in this file; these instantiations give the three field
// classes their code.
template class BodyField<QString>;
template class BodyField<qint64>;
template class BodyField<QJsonArray>;

TextField &TextField::trimmed()
{
    if (m_value)
        m_value = m_value->trimmed();
    return *this;
}

TextField &TextField::required(const QString &message)
{
    // A member that is missing, null or of another type gives nothing usable: this rule's text.
    if (!m_body.hasError() && (!m_typeOk || !m_value || m_value->isEmpty()))
        fail(message);
    // The type is marked settled so that checking() does not report the type text as well.
    m_typeOk = true;
    return *this;
}

TextField &TextField::present(const QString &message)
{
    if (!m_body.hasError() && (!m_typeOk || !m_value))
        fail(message);
    m_typeOk = true;
    return *this;
}

TextField &TextField::max(qsizetype length, const QString &message)
{
    // Length is measured on the value as it stands, so it is counted after trimming if trimmed()
    // came first.
    if (checking() && m_value && m_value->size() > length)
        fail(message);
    return *this;
}

TextField &TextField::oneOf(const QStringList &allowed, const QString &message)
{
    // With no value, the rule passes only if nullable() was called, so a missing member fails it
    // otherwise.
    if (checking() && !(m_value ? allowed.contains(*m_value) : m_nullable))
        fail(message);
    return *this;
}

TextField &TextField::matches(const std::function<bool(const QString &)> &valid, const QString &message)
{
    if (checking() && m_value && !valid(*m_value))
        fail(message);
    return *this;
}

TextField &TextField::check(const std::function<QString(const QString &)> &rule)
{
    // Another type gives nothing usable: what the rule says of nothing (its "required" text).
    if (!m_typeOk && !m_body.hasError()) {
        const QString message = rule(QString());
        fail(message.isEmpty() ? m_typeMessage : message);
    }
    m_typeOk = true;
    if (!checking())
        return *this;
    // The rule sees the empty default for a missing member, so its own required text applies
    // there.
    if (const QString message = rule(value()); !message.isEmpty())
        fail(message);
    return *this;
}

NumberField &NumberField::required(const QString &message)
{
    // Zero is a value here; only a missing, null or non-integer member fails.
    if (!m_body.hasError() && (!m_typeOk || !m_value))
        fail(message);
    m_typeOk = true;
    return *this;
}

NumberField &NumberField::min(qint64 minimum, const QString &message)
{
    if (checking() && m_value && *m_value < minimum)
        fail(message);
    return *this;
}

ListField &ListField::required(const QString &message)
{
    if (!m_body.hasError() && (!m_typeOk || !m_value))
        fail(message);
    m_typeOk = true;
    return *this;
}

RequestBody::RequestBody(const ApiRequest &request, int status)
    : m_object(request.json().toObject())
    // `""` is what a client signs and may send for "no body".
    , m_isObject(request.json().isObject() || request.json().isUndefined()
          || request.json() == QJsonValue(QString()))
    , m_status(status)
{
}

RequestBody::RequestBody(RequestBody &parent, const QJsonValue &value)
    : m_parent(&parent)
    , m_object(value.toObject())
    , m_isObject(value.isObject())
    , m_status(parent.m_status)
{
}

RequestBody RequestBody::item(const QJsonValue &value, const QString &typeMessage)
{
    // The reader is returned even for a non-object. Its fields then see wrong types, but this
    // message is already the body's error.
    if (!value.isObject())
        fail(typeMessage.isEmpty() ? invalidField : typeMessage);
    return RequestBody(*this, value);
}

QJsonValue RequestBody::member(const QString &name) const
{
    return m_object.value(name);
}

TextField RequestBody::text(const QString &name, const QString &typeMessage)
{
    // For a body that is not an object, an array is given as the raw value, so the field sees a
    // wrong type. Its empty type text then falls back to invalidField.
    const QJsonValue raw = m_isObject ? member(name) : QJsonValue(QJsonArray());
    const bool isText = raw.isString();
    // A missing member counts as the right type with no value; rules such as required() decide
    // whether that is allowed.
    return TextField(*this, raw, isText || raw.isUndefined(),
        isText ? std::optional<QString>(raw.toString()) : std::nullopt, m_isObject ? typeMessage : QString());
}

TextField RequestBody::id(const QString &name, const QString &typeMessage)
{
    TextField field = text(name, typeMessage);
    field.m_nonEmpty = true;
    return field;
}

NumberField RequestBody::number(const QString &name, const QString &typeMessage)
{
    const QJsonValue raw = m_isObject ? member(name) : QJsonValue(QJsonArray());
    // Example: 3.0 reads as 3, while 3.5 and 1e300 fail the type check.
    const double number = raw.toDouble();
    // Whole numbers only, within what a double holds exactly.
    const bool isInteger = raw.isDouble() && std::isfinite(number) && std::trunc(number) == number
        && std::abs(number) <= 9007199254740992.0;
    return NumberField(*this, raw, isInteger || raw.isUndefined(),
        isInteger ? std::optional<qint64>(qint64(number)) : std::nullopt,
        m_isObject ? typeMessage : QString());
}

ListField RequestBody::list(const QString &name, const QString &typeMessage)
{
    // An object, rather than an array, is used here because an array would pass as a list.
    const QJsonValue raw = m_isObject ? member(name) : QJsonValue(QJsonObject());
    const bool isList = raw.isArray();
    return ListField(*this, raw, isList || raw.isUndefined(),
        isList ? std::optional<QJsonArray>(raw.toArray()) : std::nullopt,
        m_isObject ? typeMessage : QString());
}

void RequestBody::fail(const QString &message)
{
    // Nested readers keep no error of their own; hasError() follows the same chain up to the top
    // body.
    if (m_parent)
        m_parent->fail(message);
    else if (m_error.isEmpty())
        m_error = message;
}

std::optional<ApiResponse> RequestBody::refusal() const
{
    if (m_error.isEmpty())
        return std::nullopt;
    // Item readers copy their parent's status, but refusal is asked of the top body, which holds
    // the message.
    return ApiResponse::error(m_status, m_error);
}
