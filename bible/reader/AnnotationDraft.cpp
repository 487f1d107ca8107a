/*
 * Takes an edit only within the limit, notifying only on real change.
 */
#include "AnnotationDraft.h"

bool AnnotationDraft::offer(const QString &text)
{
    if (text.size() > kLimit)
        return false;
    if (text != m_text) {
        m_text = text;
        emit textChanged();
    }
    return true;
}
