#pragma once

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class ProjectionContext;

// The slides of a projection state as rows for the slide list and the thumbnail strip: each row
// knows whether it opens a group of slides of the same item and whether it is the current one.
class ProjectionSlideList : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ProjectionContext *context READ context WRITE setContext NOTIFY contextChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        SlideRole = Qt::UserRole + 1, // the slide object, for the renderer
        NumberRole, // 1-based
        TypeRole,
        TitleRole,
        SubtitleRole,
        ContentRole, // "(vacio)" when empty
        GroupStartRole,
        CurrentRole,
    };

    explicit ProjectionSlideList(QObject *parent = nullptr);

    ProjectionContext *context() const { return m_context; }
    void setContext(ProjectionContext *context);
    int count() const { return rowCount(); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void contextChanged();
    void countChanged();

private:
    void resetSlides();
    void moveCurrent();

    QPointer<ProjectionContext> m_context;
    int m_current = -1;
};
