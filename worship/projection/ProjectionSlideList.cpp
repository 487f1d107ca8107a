/*
 * Shows the context's slide list as list rows without copying it: every read goes back to the
 * context's slideList, and the model itself keeps only the index of the current row. setContext
 * links slidesChanged to a full model reset and currentSlideIndexChanged to a refresh of just the
 * rows that lost and gained the current flag, so moving between slides redraws two rows instead of
 * the whole list.
 */
#include "ProjectionSlideList.h"

#include "ProjectionContext.h"

#include <QJsonObject>

ProjectionSlideList::ProjectionSlideList(QObject *parent)
    : QAbstractListModel(parent)
{
}

void ProjectionSlideList::setContext(ProjectionContext *context)
{
    if (context == m_context)
        return;
    // Cuts every connection from the old context to this model, so its signals stop reaching
    // resetSlides and moveCurrent.
    if (m_context)
        m_context->disconnect(this);
    m_context = context;
    if (m_context) {
        connect(m_context, &ProjectionContext::slidesChanged, this, &ProjectionSlideList::resetSlides);
        connect(
            m_context, &ProjectionContext::currentSlideIndexChanged, this, &ProjectionSlideList::moveCurrent);
    }
    // Runs even for a null context, so rowCount drops to 0 and the views empty out.
    resetSlides();
    emit contextChanged();
}

void ProjectionSlideList::resetSlides()
{
    beginResetModel();
    // The current index is reread inside the reset so the rebuilt rows already carry the right
    // current flag.
    m_current = m_context ? m_context->currentSlideIndex() : -1;
    endResetModel();
    emit countChanged();
}

void ProjectionSlideList::moveCurrent()
{
    // The old index is kept so both rows get refreshed: moving from slide 2 to slide 5 emits
    // dataChanged for rows 2 and 5 only; a row of -1 or one beyond a shrunken list is skipped.
    const int was = m_current;
    m_current = m_context ? m_context->currentSlideIndex() : -1;
    for (const int row : {was, m_current}) {
        if (row >= 0 && row < rowCount())
            emit dataChanged(index(row), index(row), {CurrentRole});
    }
}

int ProjectionSlideList::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_context)
        return 0;
    return int(m_context->slideList().size());
}

QVariant ProjectionSlideList::data(const QModelIndex &index, int role) const
{
    // rowCount is 0 without a context, so this check also guards the m_context dereference below.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const QJsonArray &slides = m_context->slideList();
    const QJsonObject slide = slides.at(index.row()).toObject();
    switch (role) {
    case SlideRole:
        return slide.toVariantMap();
    case NumberRole:
        return index.row() + 1;
    case TypeRole:
        return slide.value(u"type").toString();
    case TitleRole:
        return slide.value(u"title").toString();
    case SubtitleRole:
        return slide.value(u"subtitle").toString();
    case ContentRole: {
        const QString content = slide.value(u"content").toString();
        return content.isEmpty() ? QStringLiteral("(vacio)") : content;
    }
    case GroupStartRole:
        // A row opens a group when it is the first one or its itemId differs from the row before
        // it: itemIds a, a, b give true, false, true.
        return index.row() == 0
            || slides.at(index.row() - 1).toObject().value(u"itemId") != slide.value(u"itemId");
    case CurrentRole:
        return index.row() == m_current;
    default:
        return {};
    }
}

QHash<int, QByteArray> ProjectionSlideList::roleNames() const
{
    return {{SlideRole, "slide"}, {NumberRole, "number"}, {TypeRole, "type"}, {TitleRole, "title"},
        {SubtitleRole, "subtitle"}, {ContentRole, "content"}, {GroupStartRole, "groupStart"},
        {CurrentRole, "current"}};
}
