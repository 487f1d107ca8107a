/*
 * Holds one module's lesson rows and exposes each through named roles, many of them worked out
 * from the lesson and its upload state rather than stored. roleValue is the one place that turns a
 * row into a role's value. data uses it for views, and replace uses it to compare the old and new
 * row role by role. A derived role such as zoneText is therefore reported as changed whenever its
 * inputs change it.
 */
#include "LessonListModel.h"

LessonListModel::LessonListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int LessonListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

namespace {

QVariant roleValue(const LessonListModel::Row &r, int role)
{
    using M = LessonListModel;
    switch (role) {
    case M::RowKeyRole:
        return r.lesson.key.toString(QUuid::WithoutBraces);
    case M::LessonIdRole:
        return r.lesson.id;
    case M::TitleRole:
        return r.lesson.title;
    case M::LessonTypeRole:
        return r.lesson.type;
    case M::ContentRole:
        return r.lesson.content;
    case M::VideoProviderRole:
        return r.lesson.videoProvider;
    case M::VideoUrlRole:
        return r.lesson.videoUrl;
    case M::QuizIdRole:
        return r.lesson.quizId;
    case M::StoredRole:
        // A lesson counts as stored once it has a server id.
        return !r.lesson.id.isEmpty();
    case M::UploadingRole:
        return r.uploading;
    case M::UploadPercentRole:
        // uploadPercent is -1 before any upload; views get 0 instead.
        return qMax(0, r.uploadPercent);
    case M::UploadDoneRole:
        // Done only after a finished upload; 100 while still uploading is not done yet.
        return r.uploadPercent == 100 && !r.uploading;
    case M::QuizKnownRole:
        return r.quizKnown;
    case M::ProviderChoiceRole:
        if (r.lesson.videoProvider == u"youtube")
            return QStringLiteral("youtube");
        return marevo::seminary::uploadsToStore(r.lesson.videoProvider) ? QStringLiteral("upload")
                                                                        : QString();
    case M::UploadAreaRole:
        // The upload area shows only for video lessons whose provider uploads to storage. An
        // unsaved lesson has no id yet, so it is asked to save first.
        if (r.lesson.type != u"video" || !marevo::seminary::uploadsToStore(r.lesson.videoProvider))
            return QString();
        return r.lesson.id.isEmpty() ? QStringLiteral("saveFirst") : QStringLiteral("zone");
    case M::ZoneTextRole:
        if (r.uploading)
            return QStringLiteral("Subiendo video... %1%").arg(qMax(0, r.uploadPercent));
        if (!r.lesson.videoUrl.isEmpty())
            return QStringLiteral("Video subido. Arrastra otro archivo para reemplazar.");
        return QStringLiteral("Arrastra un archivo de video aqui");
    case M::QuizActionRole:
        // No quiz action until the lesson is a stored quiz lesson whose quiz lookup has ended.
        // Then it is generate when there is no quiz id, and edit when there is one.
        if (r.lesson.type != u"quiz" || r.lesson.id.isEmpty() || !r.quizKnown)
            return QString();
        return r.lesson.quizId.isEmpty() ? QStringLiteral("generate") : QStringLiteral("edit");
    default:
        return {};
    }
}

} // namespace

QVariant LessonListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    return roleValue(m_rows.at(index.row()), role);
}

QHash<int, QByteArray> LessonListModel::roleNames() const
{
    return {{RowKeyRole, "rowKey"}, {LessonIdRole, "lessonId"}, {TitleRole, "title"},
        {LessonTypeRole, "lessonType"}, {ContentRole, "content"}, {VideoProviderRole, "videoProvider"},
        {VideoUrlRole, "videoUrl"}, {QuizIdRole, "quizId"}, {StoredRole, "stored"},
        {UploadingRole, "uploading"}, {UploadPercentRole, "uploadPercent"}, {UploadDoneRole, "uploadDone"},
        {QuizKnownRole, "quizKnown"}, {ProviderChoiceRole, "providerChoice"}, {UploadAreaRole, "uploadArea"},
        {ZoneTextRole, "zoneText"}, {QuizActionRole, "quizAction"}};
}

int LessonListModel::rowOf(const QUuid &key) const
{
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].lesson.key == key)
            return i;
    return -1;
}

QList<marevo::seminary::LessonDraft> LessonListModel::lessons() const
{
    QList<marevo::seminary::LessonDraft> out;
    out.reserve(m_rows.size());
    for (const Row &r : m_rows)
        out.append(r.lesson);
    return out;
}

void LessonListModel::setRows(const QList<Row> &rows)
{
    beginResetModel();
    m_rows = rows;
    endResetModel();
    emit countChanged();
}

void LessonListModel::append(const Row &row)
{
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size()));
    m_rows.append(row);
    endInsertRows();
    emit countChanged();
}

void LessonListModel::remove(int row)
{
    // Rows out of range are ignored.
    if (row < 0 || row >= m_rows.size())
        return;
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
    emit countChanged();
}

void LessonListModel::replace(int row, const Row &value)
{
    // An identical row sends nothing.
    if (row < 0 || row >= m_rows.size() || m_rows[row] == value)
        return;
    QList<int> changed;
    // Walks every role from RowKeyRole to QuizActionRole, so a role added outside that range would
    // never be reported. An upload going from 40 to 41 percent, for example, reports only
    // uploadPercent and zoneText.
    for (int role = RowKeyRole; role <= QuizActionRole; ++role)
        if (roleValue(m_rows[row], role) != roleValue(value, role))
            changed.append(role);
    m_rows[row] = value;
    // Rows can differ while every role matches. When uploadPercent goes from -1 to 0 with no
    // upload running, both read 0, so the row is stored without a signal.
    if (!changed.isEmpty())
        emit dataChanged(index(row), index(row), changed);
}
