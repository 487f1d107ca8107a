#pragma once

#include "CourseForm.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

// One module's lessons in the course editor, a row per lesson keyed by its row key. An edit or an
// upload's progress changes only its own row's changed roles, so the field being typed in keeps its
// delegate and its focus.
class LessonListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The course editor makes its lesson lists")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Roles {
        RowKeyRole = Qt::UserRole + 1,
        LessonIdRole,
        TitleRole,
        LessonTypeRole,
        ContentRole,
        VideoProviderRole,
        VideoUrlRole,
        QuizIdRole,
        StoredRole,
        UploadingRole,
        UploadPercentRole,
        UploadDoneRole,
        QuizKnownRole,
        ProviderChoiceRole, // youtube, upload (spaces and bunny) or none
        UploadAreaRole, // none, saveFirst or zone
        ZoneTextRole,
        QuizActionRole, // none, edit or generate
    };

    // A row's state beside its form fields: its upload and whether its quiz is known yet.
    struct Row
    {
        marevo::seminary::LessonDraft lesson;
        bool uploading = false;
        int uploadPercent = -1; // none yet
        bool quizKnown = true; // false while a loaded quiz lesson's quiz is being looked up
        bool operator==(const Row &) const = default;
    };

    explicit LessonListModel(QObject *parent = nullptr);

    int count() const { return int(m_rows.size()); }
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const Row &row(int row) const { return m_rows.at(row); }
    // The row of a key, or -1.
    int rowOf(const QUuid &key) const;
    QList<marevo::seminary::LessonDraft> lessons() const;

    void setRows(const QList<Row> &rows);
    void append(const Row &row);
    void remove(int row);
    // Replaces one row, telling views only the roles whose value changed.
    void replace(int row, const Row &value);

signals:
    void countChanged();

private:
    QList<Row> m_rows;
};
