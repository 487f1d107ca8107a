/*
 * Presents a list of gadget values as list rows, with one role per property declared on the record
 * type itself. Inherited properties are left out because numbering starts at propertyOffset, and
 * roles run from Qt::UserRole in declaration order. setRows swaps in a whole list with a model
 * reset, while setRow replaces one value and signals that row alone. countChanged fires only when
 * the row count moves.
 */
#include "RecordListModel.h"

// Keeps a pointer to the meta-object, which must outlive the model; data and get read each row
// through readOnGadget as this type.
RecordListModel::RecordListModel(const QMetaObject &record, QObject *parent)
    : QAbstractListModel(parent)
    , m_record(&record)
{
}

void RecordListModel::setRows(const QVariantList &rows)
{
    // An equal list changes nothing and emits nothing.
    if (rows == m_rows)
        return;
    const bool countChanges = rows.size() != m_rows.size();
    beginResetModel();
    m_rows = rows;
    endResetModel();
    if (countChanges)
        emit countChanged();
}

void RecordListModel::setRow(int row, const QVariant &value)
{
    // Out-of-range rows and unchanged values are ignored.
    if (row < 0 || row >= m_rows.size() || m_rows.at(row) == value)
        return;
    m_rows[row] = value;
    emit dataChanged(index(row), index(row));
}

int RecordListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant RecordListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // With an offset of 2, role Qt::UserRole + 1 maps to property index 3, the record's second own
    // property.
    const int property = role - Qt::UserRole + m_record->propertyOffset();
    if (property < m_record->propertyOffset() || property >= m_record->propertyCount())
        return {};
    return m_record->property(property).readOnGadget(m_rows.at(index.row()).constData());
}

QHash<int, QByteArray> RecordListModel::roleNames() const
{
    QHash<int, QByteArray> names;
    for (int i = m_record->propertyOffset(); i < m_record->propertyCount(); ++i)
        names.insert(Qt::UserRole + i - m_record->propertyOffset(), m_record->property(i).name());
    return names;
}

// Gives the same properties as roleNames, keyed by property name.
QVariantMap RecordListModel::get(int row) const
{
    QVariantMap map;
    if (row < 0 || row >= m_rows.size())
        return map;
    for (int i = m_record->propertyOffset(); i < m_record->propertyCount(); ++i)
        map.insert(QString::fromLatin1(m_record->property(i).name()),
            m_record->property(i).readOnGadget(m_rows.at(row).constData()));
    return map;
}
