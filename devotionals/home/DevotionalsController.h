#pragma once

#include "RecordListModel.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

class Query;

// The devotionals home: today's devotional, the category chips, the list of the chosen category
// and the strip of reading plans, each a cached read of its own. The chosen category lives only
// as long as the screen.
class DevotionalsController : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString selectedCategory READ selectedCategory NOTIFY selectedCategoryChanged)
    // "Todas" and one chip per category (`label`, `category`, `selected`); none while the service
    // names no category.
    Q_PROPERTY(RecordListModel *chips READ chips CONSTANT)
    // Today's devotional as a list of one row, or of none on a day without one.
    Q_PROPERTY(RecordListModel *today READ today CONSTANT)
    Q_PROPERTY(RecordListModel *recent READ recent CONSTANT)
    Q_PROPERTY(RecordListModel *plans READ plans CONSTANT)
    // Today's devotional or the list is being read for the first time.
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    // The list could not be read.
    Q_PROPERTY(bool failed READ failed NOTIFY stateChanged)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY stateChanged)
    Q_PROPERTY(QString emptyDetail READ emptyDetail NOTIFY stateChanged)

public:
    explicit DevotionalsController(QObject *parent = nullptr);
    ~DevotionalsController() override;

    QString selectedCategory() const { return m_selected; }
    RecordListModel *chips() const { return m_chips; }
    RecordListModel *today() const { return m_today; }
    RecordListModel *recent() const { return m_recent; }
    RecordListModel *plans() const { return m_plans; }
    bool loading() const;
    bool failed() const;
    QString emptyTitle() const;
    QString emptyDetail() const;

    // A chip was chosen: its category, or an empty one for "Todas".
    Q_INVOKABLE void chooseCategory(const QString &category);
    // Reads the list again, with whatever else failed.
    Q_INVOKABLE void retry();

    void classBegin() override { }
    void componentComplete() override;

signals:
    void selectedCategoryChanged();
    void stateChanged();

private:
    void showList();
    void onToday();
    void onList();
    void onCategories();
    void onPlans();

    Query *m_todayQuery;
    Query *m_listQuery;
    Query *m_categoriesQuery;
    Query *m_plansQuery;
    QString m_selected;
    QStringList m_categories;
    RecordListModel *m_chips;
    RecordListModel *m_today;
    RecordListModel *m_recent;
    RecordListModel *m_plans;
};
