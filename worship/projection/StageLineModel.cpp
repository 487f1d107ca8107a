/*
 * Turns one slide into rows for the musicians' screen. setSlide picks the text, splits it on line
 * breaks and rebuilds the whole list inside a single model reset. rowCount, data and roleNames
 * then give each row's text, chord flag and gap flag to QML under the names line, chord and gap.
 */
#include "StageLineModel.h"

#include "LyricText.h"

using namespace marevo::worship;

StageLineModel::StageLineModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void StageLineModel::setSlide(const QVariant &slide)
{
    m_slide = slide;
    const QVariantMap map = slide.toMap();
    const QString chords = map.value(QStringLiteral("chords")).toString();
    const QString text
        = chords.trimmed().isEmpty() ? map.value(QStringLiteral("content")).toString() : chords;
    beginResetModel();
    m_lines.clear();
    // A value that is not a map, or an empty map, gives no rows at all. A map with empty text
    // still gives one gap row, because splitting an empty string yields one empty piece.
    if (!map.isEmpty()) {
        for (const QString &line : text.split(u'\n')) {
            if (line.trimmed().isEmpty())
                m_lines.append({QString(), false, true});
            else
                m_lines.append({removeBrackets(line), isChordOnlyLine(line), false});
        }
    }
    endResetModel();
    // The count property shares this signal, so QML rereads it after every new slide.
    emit slideChanged();
}

int StageLineModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so any valid parent has no children.
    return parent.isValid() ? 0 : int(m_lines.size());
}

QVariant StageLineModel::data(const QModelIndex &index, int role) const
{
    // Rows outside the list, or indexes from another model, give an empty value before at() is
    // reached.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Line &line = m_lines.at(index.row());
    switch (role) {
    case TextRole:
        return line.text;
    case ChordRole:
        return line.chord;
    case GapRole:
        return line.gap;
    default:
        return {};
    }
}

QHash<int, QByteArray> StageLineModel::roleNames() const
{
    return {{TextRole, "line"}, {ChordRole, "chord"}, {GapRole, "gap"}};
}
