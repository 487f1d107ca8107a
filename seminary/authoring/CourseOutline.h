#pragma once

#include "CourseForm.h"
#include "LessonListModel.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

// The course editor's modules, in order, each with its own lesson list. Rows are keyed by their row
// key; an edit replaces one row's changed roles, never the whole list.
class CourseOutline : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The course editor owns its outline")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Roles {
        RowKeyRole = Qt::UserRole + 1,
        ModuleIdRole,
        TitleRole,
        DescriptionRole,
        StoredRole,
        LessonsRole
    };

    struct Lookup
    {
        LessonListModel *lessons = nullptr;
        int row = -1;
        int module = -1;
        explicit operator bool() const { return lessons && row >= 0; }
    };

    explicit CourseOutline(QObject *parent = nullptr);

    int count() const { return int(m_modules.size()); }
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Fills the outline at once (opening a course).
    void setModules(const QList<marevo::seminary::ModuleDraft> &modules);
    QList<marevo::seminary::ModuleDraft> modules() const;
    // The module row without its lessons, and its lesson list.
    const marevo::seminary::ModuleDraft &module(int row) const { return m_modules.at(row).module; }
    LessonListModel *lessonsAt(int row) const { return m_modules.at(row).lessons; }

    int rowOf(const QUuid &moduleKey) const;
    Lookup findLesson(const QUuid &lessonKey) const;

    void append(const marevo::seminary::ModuleDraft &module);
    void remove(int row);
    void replace(int row, const marevo::seminary::ModuleDraft &module);

signals:
    void countChanged();

private:
    struct Entry
    {
        marevo::seminary::ModuleDraft module; // its lessons live in `lessons`
        LessonListModel *lessons;
    };
    Entry makeEntry(const marevo::seminary::ModuleDraft &module);

    QList<Entry> m_modules;
};
