/*
 * Serves the course outline as a flat list model: one row per module, each owning a
 * LessonListModel child that holds that module's lessons, while the module's own fields stay in an
 * Entry with its lesson list emptied. setModules and append split drafts into entries through
 * makeEntry, and modules() joins them back into full drafts for saving. Rows are found by key
 * through rowOf and findLesson; append, remove and replace emit the matching insert, remove or
 * dataChanged signals, and countChanged whenever the row count changes.
 */
#include "CourseOutline.h"

using namespace marevo::seminary;

CourseOutline::CourseOutline(QObject *parent)
    : QAbstractListModel(parent)
{
}

int CourseOutline::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_modules.size());
}

QVariant CourseOutline::data(const QModelIndex &index, int role) const
{
    // Invalid indexes and any index with a parent are refused, since the list has one level.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Entry &e = m_modules.at(index.row());
    switch (role) {
    case RowKeyRole:
        return e.module.key.toString(QUuid::WithoutBraces);
    case ModuleIdRole:
        return e.module.id;
    case TitleRole:
        return e.module.title;
    case DescriptionRole:
        return e.module.description;
    case StoredRole:
        // A module not yet created on the service has an empty id, so stored is derived from it.
        return !e.module.id.isEmpty();
    case LessonsRole:
        // The lesson model is handed out as a QObject so a delegate can use it as a nested model.
        return QVariant::fromValue<QObject *>(e.lessons);
    default:
        return {};
    }
}

QHash<int, QByteArray> CourseOutline::roleNames() const
{
    return {{RowKeyRole, "rowKey"}, {ModuleIdRole, "moduleId"}, {TitleRole, "title"},
        {DescriptionRole, "description"}, {StoredRole, "stored"}, {LessonsRole, "lessons"}};
}

CourseOutline::Entry CourseOutline::makeEntry(const ModuleDraft &module)
{
    // The lesson model is parented to the outline; after its rows are filled, the module's lessons
    // are cleared so the child model is their only copy.
    Entry entry {module, new LessonListModel(this)};
    QList<LessonListModel::Row> rows;
    rows.reserve(module.lessons.size());
    for (const LessonDraft &lesson : module.lessons)
        rows.append({lesson});
    entry.lessons->setRows(rows);
    entry.module.lessons.clear();
    return entry;
}

void CourseOutline::setModules(const QList<ModuleDraft> &modules)
{
    beginResetModel();
    // Old lesson models are deleted later rather than at once, as views may still hold them during
    // the reset.
    for (const Entry &e : std::as_const(m_modules))
        e.lessons->deleteLater();
    m_modules.clear();
    for (const ModuleDraft &module : modules)
        m_modules.append(makeEntry(module));
    endResetModel();
    emit countChanged();
}

QList<ModuleDraft> CourseOutline::modules() const
{
    QList<ModuleDraft> out;
    out.reserve(m_modules.size());
    for (const Entry &e : m_modules) {
        ModuleDraft module = e.module;
        // Lessons are read from each child model at call time, so edits made in the lesson rows
        // appear in the result.
        module.lessons = e.lessons->lessons();
        out.append(module);
    }
    return out;
}

int CourseOutline::rowOf(const QUuid &moduleKey) const
{
    for (int i = 0; i < m_modules.size(); ++i)
        if (m_modules[i].module.key == moduleKey)
            return i;
    return -1;
}

CourseOutline::Lookup CourseOutline::findLesson(const QUuid &lessonKey) const
{
    for (int i = 0; i < m_modules.size(); ++i) {
        const int row = m_modules[i].lessons->rowOf(lessonKey);
        // The result is the lesson model, the row within it and the module's row; a default Lookup
        // means no module holds the key.
        if (row >= 0)
            return {m_modules[i].lessons, row, i};
    }
    return {};
}

void CourseOutline::append(const ModuleDraft &module)
{
    beginInsertRows({}, int(m_modules.size()), int(m_modules.size()));
    m_modules.append(makeEntry(module));
    endInsertRows();
    emit countChanged();
}

void CourseOutline::remove(int row)
{
    // Out-of-range rows, such as the -1 rowOf gives for an unknown key, are ignored.
    if (row < 0 || row >= m_modules.size())
        return;
    beginRemoveRows({}, row, row);
    const Entry entry = m_modules.takeAt(row);
    endRemoveRows();
    entry.lessons->deleteLater(); // its delegates may still hold it until they go
    emit countChanged();
}

void CourseOutline::replace(int row, const ModuleDraft &module)
{
    if (row < 0 || row >= m_modules.size())
        return;
    Entry &e = m_modules[row];
    QList<int> changed;
    // Only roles that differ are reported; a new id also changes StoredRole, as when a save gives
    // a new module its id. The passed module's lessons are not copied.
    if (e.module.id != module.id)
        changed << ModuleIdRole << StoredRole;
    if (e.module.title != module.title)
        changed << TitleRole;
    if (e.module.description != module.description)
        changed << DescriptionRole;
    e.module.id = module.id;
    e.module.title = module.title;
    e.module.description = module.description;
    if (!changed.isEmpty())
        emit dataChanged(index(row), index(row), changed);
}
