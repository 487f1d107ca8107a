/*
 * Drives the service list form. Reload reads the theme choices every time and, in edit mode, the
 * list itself. The full read fills title, day, notes and theme; later rereads only refresh the
 * numbered items. Item adds and removes run one at a time behind m_changing, exposed as busy, and
 * each success rereads the items. Requests finishing after the editor is gone stop without
 * touching it, and a read whose ticket tests false after the await is dropped.
 */
#include "ServiceListEditor.h"

#include "ApiClient.h"
#include "PlanningRecords.h"
#include "PlanningRules.h"

#include <QJsonArray>
#include <QVariantMap>

using namespace marevo::worship::planning;

ServiceListEditor::ServiceListEditor(QObject *parent)
    : PlanningScreen(parent)
    , m_items(RecordListModel::create<ServiceItemRow>(this))
    , m_reference(new BibleReferenceChoice(this))
{
    // The first theme is the no-theme choice with an empty id; loadThemes keeps it and replaces
    // everything after it.
    m_themes.append(QVariantMap {
        {QStringLiteral("id"), QString()}, {QStringLiteral("name"), QStringLiteral("Sin tema")}});
}

void ServiceListEditor::setServiceListId(const QString &id)
{
    if (id == m_id)
        return;
    m_id = id;
    m_loaded = false;
    addressSet();
}

void ServiceListEditor::reload()
{
    if (!complete() || organizationId().isEmpty())
        return;
    // Themes are read in both modes, since creating a list also offers a theme.
    loadThemes();
    if (editing())
        load(true);
}

void ServiceListEditor::fail(const QString &text)
{
    m_errorText = text;
    emit stateChanged();
}

QCoro::Task<> ServiceListEditor::loadThemes()
{
    const auto alive = marevo::stillAlive(this);
    const QString path = base() + QStringLiteral("/themes");
    QJsonArray themes;
    try {
        themes = (co_await ApiClient::instance()->get(path)).toArray();
    } catch (...) {
        // Without the list the choice offers "Sin tema" alone.
    }
    if (!alive)
        co_return;
    // Keeps only entry 0 before appending, so rereading never duplicates themes.
    m_themes.resize(1);
    for (const QJsonValue &theme : themes)
        m_themes.append(QVariantMap {{QStringLiteral("id"), theme[u"id"].toString()},
            {QStringLiteral("name"), theme[u"name"].toString()}});
    emit themesChanged();
}

QCoro::Task<> ServiceListEditor::load(bool withFields)
{
    const auto ticket = m_latest.next();
    const QString path = base() + QStringLiteral("/service-lists/") + m_id;
    if (withFields) {
        m_loading = true;
        emit stateChanged();
    }
    std::optional<QJsonObject> answer;
    try {
        answer = (co_await ApiClient::instance()->get(path)).toObject();
    } catch (...) {
    }
    if (!ticket)
        co_return;
    if (withFields) {
        m_loading = false;
        if (!answer) {
            fail(QStringLiteral("No se pudo cargar el servicio"));
            // The failed read leaves m_loaded unset, so the form can't be saved over the stored
            // list.
            co_return;
        }
        m_loaded = true;
        m_title = answer->value(u"title").toString();
        const QDate day = dayFromIso(answer->value(u"date").toString());
        // Keeps only the day: "2025-03-09T00:00:00.000Z" gives "2025-03-09". An unreadable date
        // leaves the field empty.
        m_day = day.isValid() ? day.toString(Qt::ISODate) : QString();
        m_notes = answer->value(u"notes").toString();
        m_themeId = answer->value(u"themeId").toString();
        emit fieldsChanged();
    }
    if (answer) {
        QList<ServiceItemRow> rows;
        for (const QJsonValue &v : answer->value(u"items").toArray())
            rows.append(ServiceItemRow::fromJson(v.toObject(), int(rows.size()) + 1));
        m_items->setRecords(rows);
    }
    emit stateChanged();
}

void ServiceListEditor::save()
{
    if (!canSave())
        return;
    m_errorText.clear();
    if (m_title.trimmed().isEmpty()) {
        fail(QStringLiteral("El titulo es requerido"));
        return;
    }
    send();
}

QCoro::Task<> ServiceListEditor::send()
{
    const auto alive = marevo::stillAlive(this);
    const bool creating = !editing();
    // Creating posts to .../service-lists; editing patches .../service-lists/<id>.
    const QString path = base() + QStringLiteral("/service-lists") + (creating ? QString() : u'/' + m_id);
    const QJsonObject body
        = serviceListBody(m_title, QDate::fromString(m_day, Qt::ISODate), m_notes, m_themeId);
    m_saving = true;
    emit stateChanged();
    QString id;
    try {
        if (creating) {
            const QJsonValue answer = co_await ApiClient::instance()->post(path, body);
            // A created list's id comes only from the answer; a missing id fails just like a
            // thrown request.
            id = answer.toObject().value(u"id").toString();
        } else {
            co_await ApiClient::instance()->patch(path, body);
            id = m_id;
        }
    } catch (...) {
    }
    if (!alive)
        co_return;
    m_saving = false;
    if (id.isEmpty()) {
        fail(QStringLiteral("No se pudo guardar el servicio"));
        co_return;
    }
    emit stateChanged();
    if (creating)
        emit created(id);
    else
        emit saved(id);
}

void ServiceListEditor::addSong(const QString &songId)
{
    if (!songId.isEmpty())
        addItem(songItemBody(songId));
}

void ServiceListEditor::addBible()
{
    // Sends whatever the reference picker holds at this moment.
    addItem(bibleItemBody(m_reference->value()));
}

void ServiceListEditor::addBlank()
{
    addItem(blankItemBody());
}

void ServiceListEditor::addCustom(const QString &title, const QString &content)
{
    addItem(customItemBody(title, content));
}

QCoro::Task<> ServiceListEditor::addItem(QJsonObject body)
{
    // Only an existing list takes items, and only one add or remove runs at a time; a call made
    // during another is ignored without an error.
    if (!editing() || m_changing)
        co_return;
    const auto alive = marevo::stillAlive(this);
    const QString path = base() + QStringLiteral("/service-lists/") + m_id + QStringLiteral("/items");
    const QString type = body.value(u"type").toString();
    m_changing = true;
    emit stateChanged();
    bool added = false;
    try {
        co_await ApiClient::instance()->post(path, body);
        added = true;
    } catch (...) {
    }
    if (!alive)
        co_return;
    // Cleared on both outcomes so the next change can start; in the error case fail emits the
    // state change.
    m_changing = false;
    if (!added) {
        fail(QStringLiteral("No se pudo agregar el elemento"));
        co_return;
    }
    emit stateChanged();
    // itemAdded goes out before the items are reread, with the type taken from the body that was
    // sent.
    emit itemAdded(type);
    load(false);
}

void ServiceListEditor::removeItem(const QString &itemId)
{
    if (editing() && !m_changing && !itemId.isEmpty())
        deleteItem(itemId);
}

QCoro::Task<> ServiceListEditor::deleteItem(QString itemId)
{
    const auto alive = marevo::stillAlive(this);
    const QString path
        = base() + QStringLiteral("/service-lists/") + m_id + QStringLiteral("/items/") + itemId;
    m_changing = true;
    emit stateChanged();
    bool removed = false;
    try {
        co_await ApiClient::instance()->del(path);
        removed = true;
    } catch (...) {
    }
    if (!alive)
        co_return;
    m_changing = false;
    if (!removed) {
        fail(QStringLiteral("No se pudo eliminar el elemento"));
        co_return;
    }
    emit stateChanged();
    // Only the items are reread, so unsaved text in the form fields stays.
    load(false);
}
