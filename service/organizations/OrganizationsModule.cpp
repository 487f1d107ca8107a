/*
 * Installs the organization endpoints, covering records, members, feature switches and billing. It
 * owns the OrganizationRecords, OrganizationMembers and Billing objects that install builds from
 * the ServiceContext. install must run before any handler, because every handler uses the stored
 * context pointer and these objects. Each route declares its access to the router (signed in, a
 * member with a minimum role, or anyone). The handlers then judge what depends on the body, on the
 * member concerned or on a checkout token. The checkout pages under checkoutPath carry no session,
 * so each one passes its token through usableCheckout before doing anything.
 */
#include "OrganizationsModule.h"

#include "Billing.h"
#include "CheckoutPages.h"
#include "OrgFeatures.h"
#include "OrganizationAccess.h"
#include "OrganizationMembers.h"
#include "OrganizationRecords.h"
#include "OrganizationsSeed.h"
#include "auth/Users.h"
#include "core/RequestBody.h"
#include "core/ServiceConfig.h"
#include "db/Database.h"
#include "storage/ObjectStore.h"

#include <variant>

const QString OrganizationsModule::nameRequired = QStringLiteral("El nombre es obligatorio");
const QString OrganizationsModule::nameTooLong
    = QStringLiteral("El nombre no puede tener más de 120 caracteres");
const QString OrganizationsModule::slugInvalid
    = QStringLiteral("El slug solo puede contener letras minúsculas sin acentos, números y guiones");
const QString OrganizationsModule::slugTooLong
    = QStringLiteral("El slug no puede tener más de 60 caracteres");
const QString OrganizationsModule::slugTaken = QStringLiteral("Ya existe una organización con ese slug");
const QString OrganizationsModule::descriptionTooLong
    = QStringLiteral("La descripción no puede tener más de 1000 caracteres");

const QString OrganizationsModule::userIdRequired = QStringLiteral("Indica el ID del usuario");
const QString OrganizationsModule::roleInvalid = QStringLiteral("El rol no es válido");
const QString OrganizationsModule::userNotFound = QStringLiteral("No encontramos a ese usuario");
const QString OrganizationsModule::alreadyMember
    = QStringLiteral("Ese usuario ya es miembro de la organización");
const QString OrganizationsModule::onlyAdminGrantsAdmin
    = QStringLiteral("Solo un administrador puede otorgar el rol admin");
const QString OrganizationsModule::memberNotFound
    = QStringLiteral("No encontramos a ese miembro en la organización");
const QString OrganizationsModule::onlyAdminRemovesManagers
    = QStringLiteral("Solo un administrador puede quitar a un manager o a un administrador");
const QString OrganizationsModule::lastAdmin
    = QStringLiteral("No puedes quitar al último administrador de la organización");

const QString OrganizationsModule::featuresInvalid
    = QStringLiteral("Las secciones enviadas no tienen el formato esperado");
const QString OrganizationsModule::featureUnknown = QStringLiteral("Una de las secciones enviadas no existe");
const QString OrganizationsModule::featureNotBoolean
    = QStringLiteral("Cada sección debe estar activada o desactivada (true o false)");

const QString OrganizationsModule::planInvalid = QStringLiteral("El plan no es válido");
const QString OrganizationsModule::planFree = QStringLiteral("El plan Inicio es gratuito y no requiere pago");

const QString OrganizationsModule::checkoutPath = QStringLiteral("/billing/checkout/");

namespace {

const QString orgIdParam = QStringLiteral("orgId");
const QString tokenParam = QStringLiteral("token");

const QString unknownLinkTitle = QStringLiteral("Enlace no válido");
const QString unknownLink = QStringLiteral("Este enlace de pago no existe.");
const QString expiredLinkTitle = QStringLiteral("Enlace caducado");
const QString expiredLink = QStringLiteral("Este enlace de pago caducó: cada enlace vale 30 minutos.");
const QString usedLinkTitle = QStringLiteral("Enlace ya usado");
const QString usedLink = QStringLiteral("Este enlace de pago ya se usó.");
const QString notAllowedTitle = QStringLiteral("Pago no permitido");
const QString notAllowed
    = QStringLiteral("Ya no administras esta organización, así que no puedes confirmar este pago.");

// The accepted role codes from lowest to highest. addMember's oneOf check compares against this
// list.
QStringList roleCodes()
{
    QStringList codes;
    for (OrgRole role :
        {OrgRole::Viewer, OrgRole::Member, OrgRole::Contributor, OrgRole::Manager, OrgRole::Admin})
        codes.append(OrgRoles::code(role));
    return codes;
}

// The checkout a page's token names while it can still be used; otherwise the page to answer.
std::variant<Billing::Checkout, ApiResponse> usableCheckout(
    const Billing &billing, const QString &token, qint64 now)
{
    // The order fixes which page answers. An unknown token gets 404. A used token gets the
    // used-link 410 even when it has also expired. Only then does an expired token get its 410.
    // The test is <=, so with expiresAt 1000 and now 1000 the link already counts as expired.
    const auto checkout = billing.checkout(token);
    if (!checkout)
        return CheckoutPages::refused(404, unknownLinkTitle, unknownLink);
    if (checkout->used)
        return CheckoutPages::refused(410, usedLinkTitle, usedLink);
    if (checkout->expiresAt <= now)
        return CheckoutPages::refused(410, expiredLinkTitle, expiredLink);
    return *checkout;
}

} // namespace

OrganizationsModule::OrganizationsModule() = default;
OrganizationsModule::~OrganizationsModule() = default;

void OrganizationsModule::install(ApiRouter &router, const ServiceContext &context)
{
    // The context is kept by pointer, so it must outlive this module and every route registered
    // here.
    m_context = &context;
    const ObjectStore *objects = &context.objects;
    // The lambda calls objects->baseUrl() each time a record is built, so logo addresses use the
    // base address current at that moment.
    m_records = std::make_unique<OrganizationRecords>(context.db, [objects] { return objects->baseUrl(); });
    m_members = std::make_unique<OrganizationMembers>(context.db);
    m_billing = std::make_unique<Billing>(context.db);

    const QString one = QStringLiteral("/api/organizations/{orgId}");
    router.get(QStringLiteral("/api/organizations"), handler(&OrganizationsModule::list),
        {.access = RouteAccess::signedIn()});
    router.post(QStringLiteral("/api/organizations"), handler(&OrganizationsModule::create),
        {.access = RouteAccess::signedIn()});
    router.get(one, handler(&OrganizationsModule::read), {.access = RouteAccess::member(OrgRole::Viewer)});
    router.patch(
        one, handler(&OrganizationsModule::update), {.access = RouteAccess::member(OrgRole::Manager)});
    router.get(one + QStringLiteral("/members"), handler(&OrganizationsModule::members),
        {.access = RouteAccess::member(OrgRole::Viewer)});
    // Managers add and remove; what an admin alone may do (grant admin, remove a manager or an
    // admin) the handlers judge against the member concerned.
    router.post(one + QStringLiteral("/members"), handler(&OrganizationsModule::addMember),
        {.access = RouteAccess::member(OrgRole::Manager)});
    // memberId is the user id of the member to remove, the same id that the members list answers
    // as `id`.
    router.del(one + QStringLiteral("/members/{memberId}"), handler(&OrganizationsModule::removeMember),
        {.access = RouteAccess::member(OrgRole::Manager)});
    router.patch(one + QStringLiteral("/features"), handler(&OrganizationsModule::saveFeatures),
        {.access = RouteAccess::member(OrgRole::Admin)});
    router.get(one + QStringLiteral("/billing"), handler(&OrganizationsModule::subscription),
        {.access = RouteAccess::member(OrgRole::Viewer)});
    router.post(one + QStringLiteral("/billing/checkout"), handler(&OrganizationsModule::startCheckout),
        {.access = RouteAccess::member(OrgRole::Admin)});
    // Opened in the system browser, which carries neither the session nor a signature: the
    // token in the path, random and single use, is what admits the request.
    const QString page = checkoutPath + QStringLiteral("{token}");
    // The three checkout routes accept anyone and skip the signature check. Their handlers receive
    // no signed-in user, so they take the user from the checkout row instead.
    router.get(page, handler(&OrganizationsModule::checkoutPage),
        {.access = RouteAccess::anyone(), .signature = false});
    router.post(page, handler(&OrganizationsModule::confirmCheckout),
        {.access = RouteAccess::anyone(), .signature = false});
    router.get(page + QStringLiteral("/cancel"), handler(&OrganizationsModule::cancelCheckout),
        {.access = RouteAccess::anyone(), .signature = false});
}

void OrganizationsModule::seed(SeedContext &context)
{
    OrganizationsSeed::run(context);
}

// Dereferences recordFor's result without a check. It is called only from routes whose access
// requires membership, and after create, where the caller has just become admin, so the caller's
// own record exists.
ApiResponse OrganizationsModule::recordOf(ApiRequest &request, int status)
{
    return ApiResponse::data(*m_records->recordFor(request.param(orgIdParam), request.user().id), status);
}

// GET /api/organizations: the caller's organizations.
ApiResponse OrganizationsModule::list(ApiRequest &request)
{
    return ApiResponse::data(m_records->listFor(request.user().id));
}

// POST /api/organizations {name, slug?, description?}: the caller becomes its admin. Without a
// slug the one the client would propose for the name is taken (cut to the slug's length).
ApiResponse OrganizationsModule::create(ApiRequest &request)
{
    RequestBody body(request);
    // Each rule records its failure on body. body.refusal() after the last field gives the answer
    // to send, if any rule failed.
    const QString name
        = body.text(QStringLiteral("name")).trimmed().required(nameRequired).max(MaxNameLength, nameTooLong);
    QString slug = body.text(QStringLiteral("slug")).nullable().trimmed();
    if (slug.isEmpty()) {
        // Cutting the derived slug to MaxSlugLength can leave a trailing "-", and the loop strips
        // it. For example, with a limit of 4, "abc-de" is cut to "abc-" and becomes "abc".
        slug = OrganizationRecords::slugFromName(name).left(MaxSlugLength);
        while (slug.endsWith(u'-'))
            slug.chop(1);
    }
    // A slug that was sent is never cut, so one over the limit fails. The else-if means at most
    // one slug message is recorded.
    if (slug.size() > MaxSlugLength)
        body.fail(slugTooLong);
    else if (!OrganizationRecords::isValidSlug(slug))
        body.fail(slugInvalid);
    const QString description = body.text(QStringLiteral("description"))
                                    .nullable()
                                    .trimmed()
                                    .max(MaxDescriptionLength, descriptionTooLong);
    if (auto refusal = body.refusal())
        return *refusal;

    const QString userId = request.user().id;
    // The slugTaken check and create run in one transaction, and a taken slug is answered with
    // 409.
    const auto id = m_context->db.transaction([&]() -> std::optional<QString> {
        if (m_records->slugTaken(slug))
            return std::nullopt;
        return m_records->create(name, slug, description, userId, m_context->clock());
    });
    if (!id)
        return ApiResponse::error(409, slugTaken);
    return ApiResponse::data(*m_records->recordFor(*id, userId), 201);
}

// GET /api/organizations/{orgId}
ApiResponse OrganizationsModule::read(ApiRequest &request)
{
    return recordOf(request);
}

// PATCH /api/organizations/{orgId} {name, description?}: a description left out is kept, null or
// empty clears it.
ApiResponse OrganizationsModule::update(ApiRequest &request)
{
    RequestBody body(request);
    const QString name
        = body.text(QStringLiteral("name")).trimmed().required(nameRequired).max(MaxNameLength, nameTooLong);
    // Presence is read from the raw JSON object. The text read below comes out as a string whether
    // the key was absent, null or empty. If the key was absent, update receives none and keeps the
    // stored description; if it was null or empty, update receives an empty string and stores
    // NULL.
    const bool descriptionSent = request.json().toObject().contains(QStringLiteral("description"));
    const QString description = body.text(QStringLiteral("description"))
                                    .nullable()
                                    .trimmed()
                                    .max(MaxDescriptionLength, descriptionTooLong);
    if (auto refusal = body.refusal())
        return *refusal;
    m_records->update(request.param(orgIdParam), name,
        descriptionSent ? std::optional(description) : std::nullopt, m_context->clock());
    return recordOf(request);
}

// GET /api/organizations/{orgId}/members
ApiResponse OrganizationsModule::members(ApiRequest &request)
{
    return ApiResponse::data(m_members->list(request.param(orgIdParam)));
}

// POST /api/organizations/{orgId}/members {userId, role}
ApiResponse OrganizationsModule::addMember(ApiRequest &request)
{
    RequestBody body(request);
    const QString userId
        = body.id(QStringLiteral("userId"), userIdRequired).trimmed().required(userIdRequired);
    // Only codes from roleCodes pass oneOf, so fromCode below always finds a role once there is no
    // refusal.
    const QString roleCode = body.text(QStringLiteral("role"), roleInvalid).oneOf(roleCodes(), roleInvalid);
    if (auto refusal = body.refusal())
        return *refusal;
    const OrgRole role = *OrgRoles::fromCode(roleCode);
    const QString organizationId = request.param(orgIdParam);
    // The caller's role is read before the transaction. Only an Admin may grant Admin, while a
    // Manager, the lowest role the route admits, may grant any lower role.
    const auto callerRole = m_context->organizations.roleOf(request.user().id, organizationId);
    if (role == OrgRole::Admin && callerRole != OrgRole::Admin)
        return ApiResponse::error(403, onlyAdminGrantsAdmin);

    // The user lookup, the duplicate check and the insert run in one transaction. An id with no
    // user gives 404, and an existing member gives 409 whatever role was asked for.
    return m_context->db.transaction([&]() -> ApiResponse {
        if (!m_context->users.findById(userId))
            return ApiResponse::error(404, userNotFound);
        if (m_context->organizations.roleOf(userId, organizationId))
            return ApiResponse::error(409, alreadyMember);
        m_members->add(organizationId, userId, role, m_context->clock());
        return ApiResponse::data(*m_members->member(organizationId, userId), 201);
    });
}

// DELETE /api/organizations/{orgId}/members/{memberId}: an admin removes anyone but the last
// admin; a manager only roles below manager.
ApiResponse OrganizationsModule::removeMember(ApiRequest &request)
{
    const QString organizationId = request.param(orgIdParam);
    const QString memberId = request.param(QStringLiteral("memberId"));
    // The route admits Manager and above, so callerRole here is Manager or Admin.
    const auto callerRole = m_context->organizations.roleOf(request.user().id, organizationId);
    return m_context->db.transaction([&]() -> ApiResponse {
        const auto role = m_context->organizations.roleOf(memberId, organizationId);
        if (!role)
            return ApiResponse::error(404, memberNotFound);
        // A caller other than an Admin cannot remove a Manager or an Admin, and this includes a
        // Manager removing themselves.
        if (callerRole != OrgRole::Admin && OrgRoles::atLeast(*role, OrgRole::Manager))
            return ApiResponse::error(403, onlyAdminRemovesManagers);
        // Applies to admin callers too. Example: with two admins, one may remove the other because
        // the count is 2; a sole admin removing themselves gets 409 because the count is 1.
        if (role == OrgRole::Admin && m_members->adminCount(organizationId) <= 1)
            return ApiResponse::error(409, lastAdmin);
        m_members->remove(organizationId, memberId);
        return ApiResponse::noContent();
    });
}

// PATCH /api/organizations/{orgId}/features {<feature key>: boolean, ...}: the whole map,
// stored as sent.
ApiResponse OrganizationsModule::saveFeatures(ApiRequest &request)
{
    // Every key must be in OrgFeatures::keys() and every value must be a boolean. The first bad
    // entry refuses the whole map, so nothing is stored partly. For example, {"x": true} with an
    // unknown key gives featureUnknown.
    if (!request.json().isObject())
        return ApiResponse::error(RequestBody::ruleStatus, featuresInvalid);
    const QJsonObject features = request.json().toObject();
    for (auto it = features.constBegin(); it != features.constEnd(); ++it) {
        if (!OrgFeatures::keys().contains(it.key()))
            return ApiResponse::error(RequestBody::ruleStatus, featureUnknown);
        if (!it.value().isBool())
            return ApiResponse::error(RequestBody::ruleStatus, featureNotBoolean);
    }
    // The map sent replaces the stored one, so a key left out disappears from the saved map rather
    // than keeping its old value.
    m_records->setEnabledFeatures(request.param(orgIdParam), features, m_context->clock());
    return recordOf(request);
}

// GET /api/organizations/{orgId}/billing: the subscription, or null without one.
ApiResponse OrganizationsModule::subscription(ApiRequest &request)
{
    return ApiResponse::data(m_billing->subscription(request.param(orgIdParam)));
}

// POST /api/organizations/{orgId}/billing/checkout {plan}: the address of a checkout page for a
// paid plan, which the client opens in the system browser.
ApiResponse OrganizationsModule::startCheckout(ApiRequest &request)
{
    RequestBody body(request);
    const QString planValue = body.text(QStringLiteral("plan"), planInvalid).required(planInvalid);
    const auto plan = Billing::plan(planValue);
    // A known plan that is not paid gets planFree, and an unknown value gets planInvalid. Once
    // there is no refusal, plan is a known paid plan, so plan->value is read from a real plan.
    if (plan && !plan->paid)
        body.fail(planFree);
    else if (!plan)
        body.fail(planInvalid);
    if (auto refusal = body.refusal())
        return *refusal;
    // Billing issues the token, valid for config.checkoutTtlMs from now, and it is recorded
    // against the caller. The address returned is the service base plus checkoutPath plus the
    // token.
    const QString token = m_billing->startCheckout(request.param(orgIdParam), request.user().id, plan->value,
        m_context->clock(), m_context->config.checkoutTtlMs);
    return ApiResponse::data(
        QJsonObject {{QStringLiteral("url"), m_context->objects.baseUrl() + checkoutPath + token}});
}

// GET /billing/checkout/{token}: the plan, its price and the organization, to confirm or cancel.
ApiResponse OrganizationsModule::checkoutPage(ApiRequest &request)
{
    const QString token = request.param(tokenParam);
    auto found = usableCheckout(*m_billing, token, m_context->clock());
    if (auto *page = std::get_if<ApiResponse>(&found))
        return *page;
    const auto &checkout = std::get<Billing::Checkout>(found);
    // The token goes back into the page so its confirm and cancel actions reach the same checkout.
    return CheckoutPages::review(checkout.organizationName, checkout.plan.name, checkout.plan.price, token);
}

// POST /billing/checkout/{token}: records the subscription. Only the token is read: the form
// carries nothing else, and nothing else sent is trusted.
ApiResponse OrganizationsModule::confirmCheckout(ApiRequest &request)
{
    const QString token = request.param(tokenParam);
    const qint64 now = m_context->clock();
    auto found = usableCheckout(*m_billing, token, now);
    if (auto *page = std::get_if<ApiResponse>(&found))
        return *page;
    const auto &checkout = std::get<Billing::Checkout>(found);
    // The page was opened for an administrator; one who is no longer one cannot pay with it.
    if (m_context->organizations.roleOf(checkout.userId, checkout.organizationId) != OrgRole::Admin)
        return CheckoutPages::refused(403, notAllowedTitle, notAllowed);
    // When confirm returns false, the used-link page answers.
    if (!m_billing->confirm(token, now))
        return CheckoutPages::refused(410, usedLinkTitle, usedLink);
    return CheckoutPages::confirmed(checkout.organizationName, checkout.plan.name);
}

// GET /billing/checkout/{token}/cancel: nothing is charged; the address stays usable until it
// expires, so going back still confirms.
ApiResponse OrganizationsModule::cancelCheckout(ApiRequest &request)
{
    // Only checks that the token is still usable and shows the page. Billing is not changed.
    auto found = usableCheckout(*m_billing, request.param(tokenParam), m_context->clock());
    if (auto *page = std::get_if<ApiResponse>(&found))
        return *page;
    return CheckoutPages::cancelled(std::get<Billing::Checkout>(found).organizationName);
}
