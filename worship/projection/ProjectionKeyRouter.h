#pragma once

#include "ProjectionKeys.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

class ProjectionScreen;
class QQuickItem;
class QQuickWindow;

// The control screens' keyboard, one per window: it sees every key press before the focused
// item, lets inputs, dialogs and pop-ups keep theirs, gives the result list its own keys first,
// and turns the rest into slide moves on the screen's projection state.
class ProjectionKeyRouter : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(ProjectionScreen *screen MEMBER m_screen NOTIFY screenChanged)
    // The quick-project results, whose Down, Up and Enter go to the screen first.
    Q_PROPERTY(QQuickItem *resultList READ resultList WRITE setResultList NOTIFY resultListChanged)
    Q_PROPERTY(bool enabled MEMBER m_enabled NOTIFY enabledChanged)

public:
    explicit ProjectionKeyRouter(QObject *parent = nullptr);
    ~ProjectionKeyRouter() override;

    QQuickItem *resultList() const;
    void setResultList(QQuickItem *item);
    // Listens to this window's key presses (the parent item's window when declared in QML).
    void attach(QQuickWindow *window);

    static marevo::worship::FocusKind focusKind(const QQuickItem *item, const QQuickItem *resultList);

    void classBegin() override { }
    void componentComplete() override;

signals:
    void screenChanged();
    void resultListChanged();
    void enabledChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<ProjectionScreen> m_screen;
    QPointer<QQuickItem> m_resultList;
    QPointer<QQuickWindow> m_window;
    bool m_enabled = true;
};
