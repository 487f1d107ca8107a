/*
 * Routes one window's key presses for a control screen. It filters the window's events, finds what
 * holds focus, and then leaves the key alone, lets the screen's result list claim it, or turns it
 * into a slide move on the screen's ProjectionContext. componentComplete ties the router to its
 * parent item's window and follows later window changes. attach moves the filter from the old
 * window to the new one. Nothing happens while the router is disabled or has no screen.
 */
#include "ProjectionKeyRouter.h"

#include "ProjectionContext.h"
#include "ProjectionScreen.h"

#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>

using namespace marevo::worship;

ProjectionKeyRouter::ProjectionKeyRouter(QObject *parent)
    : QObject(parent)
{
}

ProjectionKeyRouter::~ProjectionKeyRouter()
{
    if (m_window)
        m_window->removeEventFilter(this);
}

QQuickItem *ProjectionKeyRouter::resultList() const
{
    return m_resultList;
}

void ProjectionKeyRouter::setResultList(QQuickItem *item)
{
    if (item == m_resultList)
        return;
    m_resultList = item;
    emit resultListChanged();
}

void ProjectionKeyRouter::componentComplete()
{
    // Only a router declared inside a visual item attaches itself. Otherwise attach must be called
    // directly.
    auto *item = qobject_cast<QQuickItem *>(parent());
    if (!item)
        return;
    attach(item->window());
    connect(item, &QQuickItem::windowChanged, this, &ProjectionKeyRouter::attach);
}

void ProjectionKeyRouter::attach(QQuickWindow *window)
{
    if (window == m_window)
        return;
    // Removing the filter from the old window first stops that window's keys from reaching this
    // router.
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (m_window)
        m_window->installEventFilter(this);
}

FocusKind ProjectionKeyRouter::focusKind(const QQuickItem *item, const QQuickItem *resultList)
{
    // The nearest control decides, except that anything inside a pop-up belongs to it.
    std::optional<FocusKind> nearest;
    for (const QQuickItem *at = item; at; at = at->parentItem()) {
        // A pop-up or overlay ancestor wins even over a nearer control, so a text field inside a
        // dialog reports Dialog, not TextInput.
        if (at->inherits("QQuickPopupItem") || at->inherits("QQuickOverlay"))
            return FocusKind::Dialog;
        // Once the nearest control is found, the walk goes on only to look for a pop-up.
        if (nearest)
            continue;
        // Built-in control classes are checked before the inputKind property. Any inputKind other
        // than color or slider counts as text input.
        const QString kind = at->property("inputKind").toString();
        if (at->inherits("QQuickTextInput"))
            nearest = FocusKind::TextInput;
        else if (at->inherits("QQuickTextEdit"))
            nearest = FocusKind::TextArea;
        else if (at->inherits("QQuickComboBox"))
            nearest = FocusKind::SelectionList;
        else if (at->inherits("QQuickSlider") || at->inherits("QQuickRangeSlider"))
            nearest = FocusKind::Slider;
        else if (kind == u"color")
            nearest = FocusKind::ColorField;
        else if (kind == u"slider")
            nearest = FocusKind::Slider;
        else if (!kind.isEmpty())
            nearest = FocusKind::TextInput;
        else if (resultList && at == resultList)
            nearest = FocusKind::ResultList;
    }
    return nearest.value_or(FocusKind::Other);
}

bool ProjectionKeyRouter::eventFilter(QObject *watched, QEvent *event)
{
    // Returning false passes the event on to the focused item unchanged.
    if (event->type() != QEvent::KeyPress || watched != m_window || !m_enabled || !m_screen)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // Shortcuts with a modifier belong to the rest of the application.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const FocusKind focus = focusKind(m_window->activeFocusItem(), m_resultList);
    if (focus == FocusKind::ResultList) {
        // If the screen does not claim the key, Enter passes on, because it has no slide meaning.
        // An unclaimed Up or Down falls through to the five-slide jumps.
        const ResultKey result = resultKeyFor(key->key());
        if (result != ResultKey::None && m_screen->resultKey(result))
            return true;
    }
    if (!slideKeysApply(focus))
        return false;
    const SlideKey slide = slideKeyFor(key->key());
    ProjectionContext *context = m_screen->context();
    switch (slide) {
    case SlideKey::None:
        return false;
    case SlideKey::Next:
        context->nextSlide();
        break;
    case SlideKey::Previous:
        context->prevSlide();
        break;
    case SlideKey::ToggleBlack:
        context->toggleBlackScreen();
        break;
    case SlideKey::BackFive:
    case SlideKey::ForwardFive:
        // The target is not clamped here: from slide 2, Up asks goToSlide for slide -3.
        context->goToSlide(slideKeyTarget(slide, context->currentSlideIndex()));
        break;
    }
    // Every slide key that is acted on is consumed, so the focused item never sees it.
    return true;
}
