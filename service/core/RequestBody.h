#pragma once

#include "ApiRequest.h"
#include "ApiResponse.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class RequestBody;

// One member of a JSON body, read through RequestBody. Each rule records its message in the body
// when the value breaks it, unless an earlier rule (of this field or another) already did: the
// answer names the first broken rule in the order the handler reads them. A member of the wrong
// JSON type (null included, unless nullable()) breaks required() with its text, or else the
// field's type text at its first rule or read.
template<typename T> class BodyField
{
public:
    // A missing member (or null, when nullable) becomes the default value.
    BodyField &nullable()
    {
        m_nullable = true;
        return *this;
    }
    // Whether the member was sent with a value (not missing, not null).
    bool isPresent()
    {
        checking();
        return m_value.has_value();
    }
    // The value; the default (empty text, 0) when missing or broken.
    T value()
    {
        checking();
        return m_value.value_or(T {});
    }
    operator T() { return value(); }
    // The value, or none when missing, null or broken.
    std::optional<T> optional()
    {
        checking();
        return m_value;
    }

    // Judged at the latest when it goes, so a member only read for its type is checked too.
    ~BodyField() { checking(); }

protected:
    BodyField(RequestBody &body, const QJsonValue &raw, bool typeOk, std::optional<T> value,
        const QString &typeMessage);
    // Whether the rules still apply: the body has no error yet and the type was right.
    bool checking();
    void fail(const QString &message);

    RequestBody &m_body;
    QJsonValue m_raw;
    bool m_typeOk;
    bool m_nullable = false;
    // An id: a present text must not be empty (checked with the type).
    bool m_nonEmpty = false;
    std::optional<T> m_value;
    QString m_typeMessage;
};

class TextField : public BodyField<QString>
{
public:
    TextField &nullable()
    {
        BodyField::nullable();
        return *this;
    }
    TextField &trimmed();
    // Missing, null or empty text breaks it.
    TextField &required(const QString &message);
    // Missing or null breaks it; an empty text is a value.
    TextField &present(const QString &message);
    // More than `length` UTF-16 code units (as the client's editors count) breaks it.
    TextField &max(qsizetype length, const QString &message);
    // A value outside `allowed` breaks it (a missing one too: pair with nullable() for an optional enum).
    TextField &oneOf(const QStringList &allowed, const QString &message);
    // A present value `valid` refuses breaks it.
    TextField &matches(const std::function<bool(const QString &)> &valid, const QString &message);
    // A rule that returns its own message, or an empty text (the shared account rules). Another
    // type than text breaks it with what the rule says of an empty text.
    TextField &check(const std::function<QString(const QString &)> &rule);

private:
    friend class RequestBody;
    using BodyField::BodyField;
};

class NumberField : public BodyField<qint64>
{
public:
    NumberField &nullable()
    {
        BodyField::nullable();
        return *this;
    }
    NumberField &required(const QString &message);
    NumberField &min(qint64 minimum, const QString &message);

private:
    friend class RequestBody;
    using BodyField::BodyField;
};

// A list member (a JSON array); its items are read with RequestBody::item().
class ListField : public BodyField<QJsonArray>
{
public:
    ListField &nullable()
    {
        BodyField::nullable();
        return *this;
    }
    // Missing, null or another type breaks it; an empty list is a value.
    ListField &required(const QString &message);

private:
    friend class RequestBody;
    using BodyField::BodyField;
};

// Reads and checks a request's JSON body:
//
//   RequestBody body(request);
//   const QString title = body.text(u"title"_s).trimmed().required(titleRequired).max(200, titleTooLong);
//   const auto size = body.number(u"fileSize"_s).nullable().min(0, sizeInvalid).optional();
//   if (auto refusal = body.refusal())
//       return *refusal;
//
// The objects of a list member are read the same way, each through its own reader whose broken
// rules are the body's:
//
//   for (const QJsonValue &value : body.list(u"answers"_s).required(answersInvalid).value()) {
//       RequestBody answer = body.item(value, answersInvalid);
//       const QString questionId = answer.id(u"questionId"_s, questionInvalid).required(questionInvalid);
//   }
//
// A broken rule answers 422 with the rule's Spanish text (the account forms keep the 400 the
// client has always received: pass it as `status`). A body that is not a JSON object, when
// there is one, breaks the first field read.
class RequestBody
{
public:
    static const QString invalidField;
    static constexpr int ruleStatus = 422;
    static constexpr int accountFormStatus = 400;

    explicit RequestBody(const ApiRequest &request, int status = ruleStatus);

    // A text member. `typeMessage`: the text when it is not a string (a general one by default).
    TextField text(const QString &name, const QString &typeMessage = {});
    // An id: a text that, when present, must not be empty.
    TextField id(const QString &name, const QString &typeMessage = {});
    // An integer member (a JSON number without a fraction).
    NumberField number(const QString &name, const QString &typeMessage = {});
    // A list member.
    ListField list(const QString &name, const QString &typeMessage = {});
    // A reader for one item of a list member that must be an object (`typeMessage` when it is
    // not); what breaks a rule there is this body's broken rule. It must not outlive this body.
    RequestBody item(const QJsonValue &value, const QString &typeMessage = {});

    // Records a rule the handler checks itself (the first broken rule wins).
    void fail(const QString &message);
    bool hasError() const { return m_parent ? m_parent->hasError() : !m_error.isEmpty(); }
    // The answer for the first broken rule, or none.
    std::optional<ApiResponse> refusal() const;

private:
    template<typename T> friend class BodyField;

    RequestBody(RequestBody &parent, const QJsonValue &value);
    QJsonValue member(const QString &name) const;

    RequestBody *m_parent = nullptr;
    QJsonObject m_object;
    bool m_isObject;
    int m_status;
    QString m_error;
};
