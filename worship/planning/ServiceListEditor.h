#pragma once

#include "BibleReferenceChoice.h"
#include "PlanningScreen.h"
#include "RecordListModel.h"

#include <QVariantList>
#include <qcorotask.h>

// The service list form: title, day, theme and notes, and (when editing) the running order with
// its add and remove actions. In edit mode nothing is saved before the list has loaded, so a failed
// read can never overwrite it with an empty form.
class ServiceListEditor : public PlanningScreen
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString serviceListId READ serviceListId WRITE setServiceListId NOTIFY addressChanged)
    Q_PROPERTY(bool editing READ editing NOTIFY addressChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY stateChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY stateChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY stateChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
    Q_PROPERTY(QString title MEMBER m_title NOTIFY fieldsChanged)
    Q_PROPERTY(QString day MEMBER m_day NOTIFY fieldsChanged) // yyyy-MM-dd or empty
    Q_PROPERTY(QString notes MEMBER m_notes NOTIFY fieldsChanged)
    Q_PROPERTY(QString themeId MEMBER m_themeId NOTIFY fieldsChanged)
    Q_PROPERTY(QVariantList themes READ themes NOTIFY themesChanged)
    Q_PROPERTY(RecordListModel *items READ items CONSTANT)
    Q_PROPERTY(BibleReferenceChoice *reference READ reference CONSTANT)

public:
    explicit ServiceListEditor(QObject *parent = nullptr);

    QString serviceListId() const { return m_id; }
    void setServiceListId(const QString &id);
    bool editing() const { return !m_id.isEmpty(); }
    bool loading() const { return m_loading; }
    bool saving() const { return m_saving; }
    bool canSave() const { return !m_saving && (!editing() || m_loaded); }
    bool busy() const { return m_changing; }
    QString errorText() const { return m_errorText; }
    QVariantList themes() const { return m_themes; }
    RecordListModel *items() const { return m_items; }
    BibleReferenceChoice *reference() const { return m_reference; }

    Q_INVOKABLE void save();
    Q_INVOKABLE void addSong(const QString &songId);
    Q_INVOKABLE void addBible();
    Q_INVOKABLE void addBlank();
    Q_INVOKABLE void addCustom(const QString &title, const QString &content);
    Q_INVOKABLE void removeItem(const QString &itemId);

signals:
    void stateChanged();
    void fieldsChanged();
    void themesChanged();
    void created(const QString &id);
    void saved(const QString &id);
    // An item of that type was added (the screen hides its card and clears its fields).
    void itemAdded(const QString &type);

protected:
    void reload() override;

private:
    QCoro::Task<> load(bool withFields);
    QCoro::Task<> loadThemes();
    QCoro::Task<> send();
    QCoro::Task<> addItem(QJsonObject body);
    QCoro::Task<> deleteItem(QString itemId);
    void fail(const QString &text);

    QString m_id;
    bool m_loading = false;
    bool m_loaded = false;
    bool m_saving = false;
    bool m_changing = false;
    QString m_errorText;
    QString m_title;
    QString m_day;
    QString m_notes;
    QString m_themeId;
    QVariantList m_themes;
    RecordListModel *m_items;
    BibleReferenceChoice *m_reference;
    marevo::LatestAnswer m_latest;
};
