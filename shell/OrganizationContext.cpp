/*
 * Keeps the user's organization list and current organization in step with the session: each
 * sign-in or user switch starts a load, and its answer fills the list and picks the current
 * organization by the remembered id. The remembered id lives in the local store and is written on
 * each choice, except while impersonating. Loads may overlap; a pending counter drives isLoading,
 * and a user check drops answers meant for someone else.
 */
#include "OrganizationContext.h"
#include "Logging.h"
#include "QmlSingleton.h"

#include "ApiClient.h"
#include "AuthContext.h"
#include "LocalStore.h"
#include "Organizations.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QQmlEngine>

namespace {
// Local store key holding the last chosen organization id across runs.
const QString kRememberedKey = QStringLiteral("marevo_current_org_id");
}

OrganizationContext::OrganizationContext(QObject *parent)
    : QObject(parent)
{
    connect(AuthContext::instance(), &AuthContext::userChanged, this, &OrganizationContext::onSessionChanged);
    // Runs once at construction, so a session already signed in by then loads at once.
    onSessionChanged();
}

OrganizationContext *OrganizationContext::instance()
{
    static OrganizationContext *context = new OrganizationContext;
    return context;
}

OrganizationContext *OrganizationContext::create(QQmlEngine *, QJSEngine *)
{
    return qmlSingletonInstance<OrganizationContext>();
}

void OrganizationContext::onSessionChanged()
{
    // The list is the user's: another user (impersonation, its end) starts from an empty one.
    const QString userId = AuthContext::instance()->user().value(QStringLiteral("id")).toString();
    const bool signedIn = AuthContext::instance()->isAuthenticated();
    // Nothing changed for this context: same user and same signed-in state.
    if (userId == m_userId && signedIn == m_wasAuthenticated)
        return;
    // Signed in before and still signed in here means the user id changed.
    const bool otherUser = m_wasAuthenticated && signedIn;
    m_userId = userId;
    m_wasAuthenticated = signedIn;
    if (!signedIn || otherUser) {
        // Forget the list, keep the remembered id for the next sign-in.
        m_organizations.clear();
        emit organizationsChanged();
        setCurrent({});
    }
    if (signedIn)
        load();
}

void OrganizationContext::setCurrent(const QVariantMap &organization)
{
    if (organization == m_current)
        return;
    m_current = organization;
    emit currentOrgChanged();
}

void OrganizationContext::setLoading(bool loading)
{
    if (loading != m_loading) {
        m_loading = loading;
        emit loadingChanged();
    }
}

void OrganizationContext::setCurrentOrg(const QVariantMap &organization)
{
    setCurrent(organization);
    const QString id = organization.value(QStringLiteral("id")).toString();
    if (!id.isEmpty())
        remember(id);
}

void OrganizationContext::remember(const QString &id)
{
    // The remembered organization is the signed-in user's own: browsing as another user leaves
    // it for when the staff member's session comes back.
    if (AuthContext::instance()->isImpersonating())
        return;
    if (id.isEmpty())
        LocalStore::instance()->remove(kRememberedKey);
    else
        LocalStore::instance()->setValue(kRememberedKey, id);
}

bool OrganizationContext::isFeatureEnabled(const QString &key) const
{
    return marevo::shell::isFeatureEnabled(m_current, key);
}

QCoro::Task<> OrganizationContext::load()
{
    // The user this load belongs to, checked again once the answer arrives.
    const QString askedFor = m_userId;
    // Counts loads in flight, so isLoading turns off only when the last of them ends.
    ++m_pending;
    setLoading(true);
    QVariantList list;
    bool ok = true;
    try {
        const QString path = QStringLiteral("/api/organizations");
        const QJsonValue answer = co_await ApiClient::instance()->get(path);
        list = answer.toArray().toVariantList();
    } catch (...) {
        qCWarning(lcHttp) << "the organization list could not be read";
        ok = false;
    }
    // Loads are not serialised: the answer that arrives last wins, unless it was asked for
    // another user.
    const QString userId = AuthContext::instance()->user().value(QStringLiteral("id")).toString();
    if (!AuthContext::instance()->isAuthenticated() || userId != askedFor) {
        if (--m_pending == 0)
            setLoading(false);
        co_return;
    }
    // A failed read also lands here with an empty list, which clears the list and the current
    // organization but leaves the remembered id alone.
    m_organizations = list;
    emit organizationsChanged();
    if (ok) {
        const QVariantMap chosen
            = marevo::shell::chooseCurrent(list, LocalStore::instance()->value(kRememberedKey));
        setCurrent(chosen);
        // With an empty list the chosen id is empty, so the remembered id is removed.
        remember(chosen.value(QStringLiteral("id")).toString());
    } else {
        setCurrent({});
    }
    if (--m_pending == 0)
        setLoading(false);
}
