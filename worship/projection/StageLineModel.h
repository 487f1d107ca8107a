#pragma once

#include <QAbstractListModel>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The lines of a slide as the musicians' screen shows them: the slide's chords when it has any,
// else its text; chord brackets dropped so chord names keep their column; chord-only lines
// marked for the chord colour; blank lines as gaps.
class StageLineModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant slide READ slide WRITE setSlide NOTIFY slideChanged)
    Q_PROPERTY(int count READ count NOTIFY slideChanged)

public:
    enum Roles { TextRole = Qt::UserRole, ChordRole, GapRole };

    explicit StageLineModel(QObject *parent = nullptr);

    QVariant slide() const { return m_slide; }
    void setSlide(const QVariant &slide);
    int count() const { return int(m_lines.size()); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void slideChanged();

private:
    struct Line
    {
        QString text;
        bool chord = false;
        bool gap = false;
    };
    QVariant m_slide;
    QList<Line> m_lines;
};
