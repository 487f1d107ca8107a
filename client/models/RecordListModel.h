#pragma once

#include <QAbstractListModel>
#include <QMetaProperty>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// A list of typed records (Q_GADGET structs) as rows, one role per property of the record, named as
// the property is. A screen's list keeps its record type and parses once; the delegates read
// `required property` roles. `count` and `get(row)` serve code that needs a record whole.
class RecordListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Screens receive their lists from C++")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    explicit RecordListModel(const QMetaObject &record, QObject *parent = nullptr);

    template<typename Record> static RecordListModel *create(QObject *parent)
    {
        return new RecordListModel(Record::staticMetaObject, parent);
    }

    // Replaces every row; a list equal to the one shown changes nothing.
    template<typename Record> void setRecords(const QList<Record> &records)
    {
        Q_ASSERT(&Record::staticMetaObject == m_record);
        QVariantList rows;
        rows.reserve(records.size());
        for (const Record &r : records)
            rows.append(QVariant::fromValue(r));
        setRows(rows);
    }
    // Replaces one row in place, so its delegate (and whatever has focus in it) stays.
    template<typename Record> void setRecord(int row, const Record &record)
    {
        Q_ASSERT(&Record::staticMetaObject == m_record);
        setRow(row, QVariant::fromValue(record));
    }
    template<typename Record> Record at(int row) const { return m_rows.at(row).template value<Record>(); }

    int count() const { return int(m_rows.size()); }
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    // The record as a map of its properties; empty outside the list.
    Q_INVOKABLE QVariantMap get(int row) const;

signals:
    void countChanged();

private:
    void setRows(const QVariantList &rows);
    void setRow(int row, const QVariant &value);
    const QMetaObject *m_record;
    QVariantList m_rows;
};
