// The organization screens' backends against a scripted service: the creation form's slug and
// body, the settings forms (general, members, module switches) of the route's organization, the
// subscription and its checkout.
#include "ApiClient.h"
#include "AuthContext.h"
#include "Await.h"
#include "BillingController.h"
#include "ExternalLinks.h"
#include "FakeService.h"
#include "FeatureSwitchesForm.h"
#include "MemberForm.h"
#include "MemberList.h"
#include "OrganizationContext.h"
#include "OrganizationCreateForm.h"
#include "OrganizationGeneralForm.h"
#include "QueryCache.h"
#include "rules/Slug.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

#include <ctime>

namespace {

// Login answer registered by signInWith: a data envelope holding the two tokens and the signed-in
// user.
const QByteArray kSignIn
    = "{\"data\":{\"accessToken\":\"a-1\",\"refreshToken\":\"r-1\",\"user\":{\"id\":\"u1\","
      "\"firstName\":\"Ana\",\"lastName\":\"Ruiz\",\"email\":\"ana@iglesia.mx\"}}}";
// Error body served with a 500 wherever a read or removal has to fail; its message is the one a
// form shows when it uses the service's text.
const QByteArray kFailure = "{\"error\":\"Error interno\"}";
// Success with null data, used where only the status matters; for billing it is the "no
// subscription" answer.
const QByteArray kNothing = "{\"data\":null}";

// Wraps any JSON value as a compact {"data": ...} body, the shape every successful answer here
// takes; for example, envelope(QJsonArray {kCentral, kNorte}) is the organization list.
QByteArray envelope(const QJsonValue &data)
{
    return QJsonDocument(QJsonObject {{"data", data}}).toJson(QJsonDocument::Compact);
}

// Parses a recorded request's body; a missing or non-object body yields an empty object, so
// comparisons against an expected object fail instead of crashing.
QJsonObject body(const FakeService::Request &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

// The current organization (an admin's, with a map that switches pastoral care on) and another
// one where the user is a manager and that never saved a map.
const QJsonObject kCentral {{"id", "o1"}, {"name", "Iglesia Central"},
    {"description", "Congregación del centro"}, {"role", "admin"}, {"logoUrl", QJsonValue::Null},
    {"enabledFeatures", QJsonObject {{"seminary", false}, {"chat", true}, {"pastoral", true}}}};
// Has no enabledFeatures key and a manager role; the "defaults" rows of featureMapSent and the
// non-admin row of the general form depend on both.
const QJsonObject kNorte {{"id", "o2"}, {"name", "Misión Norte"}, {"description", QJsonValue::Null},
    {"role", "manager"}, {"logoUrl", QJsonValue::Null}};

// Two members; the second one's first and last names are joined into fullName in
// membersReadAddRemove.
const QJsonArray kMembers {QJsonObject {{"id", "m1"}, {"firstName", "Ana"}, {"lastName", "Ruiz"},
                               {"email", "ana@iglesia.mx"}, {"role", "admin"}},
    QJsonObject {{"id", "m2"}, {"firstName", "Luis"}, {"lastName", "Pérez"}, {"email", "luis@iglesia.mx"},
        {"role", "member"}}};

} // namespace

// Each slot runs after init(): signed in with both organizations, o1 current, the cache empty and
// the fake's log cleared.
class TestChurchForms : public QObject
{
    Q_OBJECT

    FakeService m_service;
    QStringList m_opened; // what was handed to the system browser

    // Signed in with these organizations, the list read.
    void signInWith(const QJsonArray &organizations)
    {
        // Both answers are registered before signing in, because the organization list is read
        // right after login.
        m_service.on("POST", "/api/auth/login", {FakeService::json(200, kSignIn)});
        m_service.on("GET", "/api/organizations", {FakeService::json(200, envelope(organizations))});
        // The auth session is a singleton that outlives each test function, so only the first call
        // logs in; later calls just read the organization list again.
        if (!AuthContext::instance()->isAuthenticated())
            marevo::test::await(AuthContext::instance()->signIn("ana@iglesia.mx", "x"));
        else
            OrganizationContext::instance()->refetch();
        // Waiting for the size to match makes sure the context holds the new list and not the old
        // one; for example, signInWith({kCentral}) after two organizations waits until the size
        // drops to one.
        QTRY_VERIFY(!OrganizationContext::instance()->isLoading()
            && OrganizationContext::instance()->organizations().size() == organizations.size());
    }
    // Number of requests the fake recorded for this method and path since its last clear().
    int count(const QByteArray &method, const QString &path) const
    {
        return int(m_service.requestsTo(method, path).size());
    }
    // The latest matching request, or an empty Request when there is none, so body() then gives an
    // empty object.
    FakeService::Request last(const QByteArray &method, const QString &path) const
    {
        const QList<FakeService::Request> found = m_service.requestsTo(method, path);
        return found.isEmpty() ? FakeService::Request() : found.last();
    }

private slots:
    void initTestCase()
    {
        // Fixing the zone and making the C runtime re-read TZ keeps the renewal line's
        // day/month/year the same on every machine.
        qputenv("TZ", "America/Mexico_City");
        tzset();
        // Qt's test mode points standard paths at test locations, away from the user's own data.
        QStandardPaths::setTestModeEnabled(true);
        // The cache's retry wait is set low; several tests wait for loading to end after a failed
        // read.
        QueryCache::instance()->setRetryDelay(10);
        ApiClient::instance()->configure(m_service.baseUrl(), "k");
        // The opener records each URL and reports success, so checkout tests compare what would
        // have reached the browser and nothing is launched.
        ExternalLinks::instance()->setOpener([this](const QString &url) {
            m_opened << url;
            return true;
        });
    }

    // Runs before every test function.
    void init()
    {
        // The cache and the fake's routes and log are cleared first, so nothing a previous test
        // cached or recorded carries over.
        QueryCache::instance()->clear();
        m_service.clear();
        m_opened.clear();
        // o1 is listed first; generalFormIsTheRoutesOrganization asserts that o1 is current.
        signInWith({kCentral, kNorte});
        // Clearing again drops the sign-in requests, so counts start at zero; a later count("GET",
        // "/api/organizations") == 1 means exactly one re-read caused by the test.
        m_service.clear();
        // Re-registered because clear() removed it; the re-reads that follow a save get the same
        // two organizations.
        m_service.on(
            "GET", "/api/organizations", {FakeService::json(200, envelope(QJsonArray {kCentral, kNorte}))});
    }

    // ---- the creation form

    void slugFollowsTheName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("slug");
        // Each row pairs a name with its expected slug: lower case, accents dropped, runs of other
        // characters collapsed into one hyphen, none at either end; for example, "  ¡Casa   de
        // Oración!  " becomes "casa-de-oracion".
        QTest::newRow("plain words") << "Iglesia Bautista Central"
                                     << "iglesia-bautista-central";
        QTest::newRow("accents, ampersand, final mark") << "Misión & Compañía Ágape!"
                                                        << "mision-compania-agape";
        QTest::newRow("leading and repeated separators") << "  ¡Casa   de  Oración!  "
                                                         << "casa-de-oracion";
        QTest::newRow("digits stay") << "Iglesia 7 Días"
                                     << "iglesia-7-dias";
    }
    void slugFollowsTheName()
    {
        QFETCH(QString, name);
        OrganizationCreateForm form;
        form.setName(name);
        // Compares against the current row's slug column.
        QTEST(form.slug(), "slug");
        // An edited slug lasts until the name changes again.
        form.setSlug(QStringLiteral("mi-propio"));
        QCOMPARE(form.slug(), QStringLiteral("mi-propio"));
        // A new name overrides the hand-typed slug; the expected value is computed with the same
        // rule rather than written out.
        form.setName(name + QStringLiteral(" Norte"));
        QCOMPARE(form.slug(), marevo::rules::slugify(name + QStringLiteral(" Norte")));
    }

    void createSends_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QJsonObject>("sent");
        // A description of only spaces must leave the key out entirely, since QTEST compares the
        // whole object.
        QTest::newRow("no description: left out")
            << "   "
            << QJsonObject {{"name", "Iglesia Bautista Central"}, {"slug", "iglesia-bautista-central"}};
        // Spaces and the newline around the description are trimmed before sending.
        QTest::newRow("description trimmed")
            << "  Una iglesia  \n"
            << QJsonObject {{"name", "Iglesia Bautista Central"}, {"slug", "iglesia-bautista-central"},
                   {"description", "Una iglesia"}};
    }
    void createSends()
    {
        QFETCH(QString, description);
        // 201 with a new id; registered before submit, whose request goes out asynchronously.
        m_service.on(
            "POST", "/api/organizations", {FakeService::json(201, envelope(QJsonObject {{"id", "o3"}}))});
        OrganizationCreateForm form;
        form.setOpen(true);
        form.setName(QStringLiteral("Iglesia Bautista Central"));
        // Padded on purpose: both rows expect the slug sent trimmed.
        form.setSlug(QStringLiteral(" iglesia-bautista-central "));
        form.setDescription(description);
        QSignalSpy created(&form, &OrganizationCreateForm::created);
        form.submit();
        // Saving starts synchronously in submit(), before any answer arrives.
        QVERIFY(form.isSaving());
        QVERIFY(created.wait(10000));
        // Whole-object equality: an extra key, such as an empty description, would fail the row.
        QTEST(body(last("POST", "/api/organizations")), "sent");
        // Emptied, closed, and the list read again.
        QVERIFY(!form.isOpen());
        QVERIFY(form.name().isEmpty() && form.slug().isEmpty() && form.description().isEmpty());
        QVERIFY(!form.isSaving());
        // The re-read is asynchronous, hence QTRY; exactly one because init() cleared the sign-in
        // reads.
        QTRY_COMPARE(count("GET", "/api/organizations"), 1);
    }

    void createFailsOrIsIncomplete_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("nameError");
        // Rows: the service's own error text, an empty body that falls back to a fixed message,
        // and a blank name that fails validation with nothing sent.
        QTest::newRow("the service's message")
            << "Central" << QByteArray("{\"error\":\"El slug ya existe\"}") << "El slug ya existe"
            << "";
        QTest::newRow("no message: the fallback")
            << "Central" << QByteArray("{}") << "Error al crear la organizacion"
            << "";
        QTest::newRow("no name: nothing sent") << "  " << QByteArray() << ""
                                               << "Completa este campo";
    }
    void createFailsOrIsIncomplete()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, answer);
        // Registered for every row; the blank-name row never reaches it.
        m_service.on("POST", "/api/organizations", {FakeService::json(409, answer)});
        OrganizationCreateForm form;
        form.setOpen(true);
        form.setName(name);
        form.submit();
        // An empty answer marks the blank-name row, where validation fails synchronously and there
        // is no saving state to wait out.
        if (!answer.isEmpty())
            QTRY_VERIFY(!form.isSaving());
        // Request errors and field errors are separate: a failed request fills only error, a blank
        // name only nameError.
        QTEST(form.error(), "error");
        QTEST(form.nameError(), "nameError");
        // The form stays open and keeps what was typed.
        QVERIFY(form.isOpen());
        QCOMPARE(form.name(), name);
        // No request at all when validation fails.
        QCOMPARE(count("POST", "/api/organizations"), answer.isEmpty() ? 0 : 1);
        // A failed create does not refresh the list, unlike createSends.
        QCOMPARE(count("GET", "/api/organizations"), 0);
    }

    // ---- settings of the route's organization

    void generalFormIsTheRoutesOrganization_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QJsonValue>("sentDescription");
        QTest::addColumn<bool>("admin");
        // A description of only spaces is sent as JSON null, not left out and not an empty string;
        // admin follows the record's role, so o2's manager role gives false.
        QTest::newRow("the current one, description emptied: null")
            << "o1"
            << "   " << QJsonValue(QJsonValue::Null) << true;
        QTest::newRow("another one, a manager's") << "o2"
                                                  << " Al norte " << QJsonValue("Al norte") << false;
    }
    void generalFormIsTheRoutesOrganization()
    {
        QFETCH(QString, id);
        QFETCH(QString, description);
        // Precondition from init(): the o2 row then shows the form follows the id it is given, not
        // the current organization.
        QVERIFY(OrganizationContext::instance()->currentOrgId() == QStringLiteral("o1"));
        const QJsonObject record = id == "o1" ? kCentral : kNorte;
        m_service.on("PATCH", "/api/organizations/" + id, {FakeService::json(200, envelope(record))});
        OrganizationGeneralForm form;
        form.setOrganizationId(id);
        // Found when the id is in the context's organization list.
        QVERIFY(form.found());
        QCOMPARE(form.name(), record.value("name").toString());
        // o2's description is null, which toString() turns into an empty string.
        QCOMPARE(form.description(), record.value("description").toString());
        QTEST(form.isAdmin(), "admin");
        form.setName(QStringLiteral("  Nuevo nombre "));
        form.setDescription(description);
        QSignalSpy saved(&form, &OrganizationGeneralForm::saved);
        form.submit();
        QVERIFY(saved.wait(10000));
        const QJsonObject sent = body(last("PATCH", "/api/organizations/" + id));
        QCOMPARE(sent.value("name").toString(), QStringLiteral("Nuevo nombre"));
        // Checked separately because value() of a missing key is Undefined; the key has to be
        // present even when its value is null.
        QVERIFY(sent.contains("description"));
        QTEST(sent.value("description"), "sentDescription");
        // The success text appears only after a saved request; generalFormFailure checks that it
        // stays empty on failure.
        QCOMPARE(form.success(), QStringLiteral("Organizacion actualizada exitosamente"));
        QTRY_COMPARE(count("GET", "/api/organizations"), 1);
    }

    void generalFormFillsAgainWhenTheRecordChanges()
    {
        OrganizationGeneralForm form;
        form.setOrganizationId(QStringLiteral("o2"));
        // Text typed but not saved; the record changing below replaces it.
        form.setName(QStringLiteral("a medio escribir"));
        QJsonObject renamed = kNorte;
        renamed.insert("name", "Misión Norte II");
        renamed.insert("description", "Nueva sede");
        // Already signed in, so this only re-reads the list, now holding the renamed o2; the form
        // refills from the context.
        signInWith({kCentral, renamed});
        QCOMPARE(form.name(), QStringLiteral("Misión Norte II"));
        QCOMPARE(form.description(), QStringLiteral("Nueva sede"));
        // A list where it is gone: nothing to show or save.
        signInWith({kCentral});
        // With o2 gone, isAdmin also reads false.
        QVERIFY(!form.found());
        QVERIFY(!form.isAdmin());
    }

    void generalFormFailure()
    {
        // Empty error body, so the form's fallback message is expected.
        m_service.on("PATCH", "/api/organizations/o1", {FakeService::json(500, "{}")});
        OrganizationGeneralForm form;
        form.setOrganizationId(QStringLiteral("o1"));
        // Submitted with the loaded name unchanged, so validation passes and the PATCH goes out.
        form.submit();
        QTRY_VERIFY(!form.isSaving());
        QCOMPARE(form.error(), QStringLiteral("Error al actualizar la organizacion"));
        QVERIFY(form.success().isEmpty());
        // No list re-read after a failed save.
        QCOMPARE(count("GET", "/api/organizations"), 0);
        // Required name: nothing sent.
        form.setName(QString());
        form.submit();
        QCOMPARE(form.nameError(), QStringLiteral("Completa este campo"));
        // Validation also clears the previous request error.
        QVERIFY(form.error().isEmpty());
        // Still one PATCH: the one from the first submit.
        QCOMPARE(count("PATCH", "/api/organizations/o1"), 1);
    }

    void featureMapSent_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("flip");
        QTest::addColumn<QJsonObject>("sent");
        // No map of its own: the defaults, pastoral off as loaded.
        QTest::newRow("defaults") << "o2"
                                  << ""
                                  << QJsonObject {{"seminary", true}, {"worship", true},
                                         {"worshipMedia", false}, {"chat", true}, {"bible", true},
                                         {"aiAssistant", true}, {"people", false}, {"documents", false},
                                         {"pastoral", false}};
        // Identical to the first row except people, flipped from its default off.
        QTest::newRow("defaults, people switched on")
            << "o2"
            << "people"
            << QJsonObject {{"seminary", true}, {"worship", true}, {"worshipMedia", false}, {"chat", true},
                   {"bible", true}, {"aiAssistant", true}, {"people", true}, {"documents", false},
                   {"pastoral", false}};
        // Its own map: what it does not name is on, pastoral goes back as it came.
        QTest::newRow("own map, pastoral kept")
            << "o1"
            << "chat"
            << QJsonObject {{"seminary", false}, {"worship", true}, {"worshipMedia", true}, {"chat", false},
                   {"bible", true}, {"aiAssistant", true}, {"people", true}, {"documents", true},
                   {"pastoral", true}};
    }
    void featureMapSent()
    {
        QFETCH(QString, id);
        QFETCH(QString, flip);
        // Null data is enough; only the status of the save is used.
        m_service.on("PATCH", "/api/organizations/" + id + "/features", {FakeService::json(200, kNothing)});
        FeatureSwitchesForm form;
        form.setOrganizationId(id);
        // Eight rows: pastoral is never offered as a switch (see the keys in featureSwitchRows).
        QCOMPARE(form.switches()->count(), 8);
        if (!flip.isEmpty()) {
            // The flip reads the current value, so a row works whatever its starting state; for o1
            // chat goes from true to false.
            const bool was = form.features().value(flip).toBool();
            form.setEnabled(flip, !was);
        }
        QSignalSpy saved(&form, &FeatureSwitchesForm::saved);
        form.submit();
        QVERIFY(saved.wait(10000));
        // Whole-object equality against the row's full map.
        QTEST(body(last("PATCH", "/api/organizations/" + id + "/features")), "sent");
        QCOMPARE(form.success(), QStringLiteral("Secciones actualizadas exitosamente"));
        QTRY_COMPARE(count("GET", "/api/organizations"), 1);
    }

    void featureSwitchRows()
    {
        FeatureSwitchesForm form;
        form.setOrganizationId(QStringLiteral("o1"));
        QStringList keys, labels;
        // Collects each row's key and label in display order.
        for (int i = 0; i < form.switches()->count(); ++i) {
            keys << form.switches()->get(i).value("key").toString();
            labels << form.switches()->get(i).value("label").toString();
        }
        QCOMPARE(keys,
            QStringList({"seminary", "worship", "worshipMedia", "chat", "bible", "aiAssistant", "people",
                "documents"}));
        QCOMPARE(labels.first(), QStringLiteral("Seminario"));
        QCOMPARE(labels.last(), QStringLiteral("Documentos"));
        // Off because o1's own map sets seminary false.
        QVERIFY(!form.switches()->get(0).value("switchedOn").toBool());
        // A failure keeps the map as flipped and says so.
        m_service.on("PATCH", "/api/organizations/o1/features",
            {FakeService::json(403, "{\"error\":\"Sin permiso\"}")});
        form.setEnabled(QStringLiteral("seminary"), true);
        form.submit();
        QTRY_VERIFY(!form.isSaving());
        QCOMPARE(form.error(), QStringLiteral("Sin permiso"));
        // After the 403 the switch still reads on: a failed save does not roll back the flip.
        QVERIFY(form.switches()->get(0).value("switchedOn").toBool());
        // No list re-read after a failed save.
        QCOMPARE(count("GET", "/api/organizations"), 0);
    }

    // ---- members

    void membersReadAddRemove()
    {
        // Shared flag captured by the handler, so the answer can change after registration; the
        // shared_ptr keeps it alive inside the copied lambda.
        auto fail = std::make_shared<bool>(true);
        // The handler form is evaluated per request, unlike the fixed answer lists elsewhere.
        m_service.on("GET", "/api/organizations/o2/members", [fail](const FakeService::Request &) {
            return *fail ? FakeService::json(500, kFailure) : FakeService::json(200, envelope(kMembers));
        });
        m_service.on("POST", "/api/organizations/o2/members", {FakeService::json(201, kNothing)});
        // Every removal fails, for the check at the end.
        m_service.on("DELETE", "/api/organizations/o2/members/m2", {FakeService::json(500, kFailure)});
        MemberList list;
        list.setOrganizationId(QStringLiteral("o2"));
        // The read starts as soon as the id is set.
        QVERIFY(list.loading());
        // A failed read is not an empty list.
        QTRY_VERIFY(!list.loading());
        QVERIFY(!list.error().isEmpty());
        // empty() stays false after a failed read, so the screen can show an error instead of "no
        // members".
        QVERIFY(!list.empty());
        *fail = false;
        list.reload();
        QTRY_VERIFY(!list.loading());
        QVERIFY(list.error().isEmpty());
        // Two rows, matching kMembers.
        QCOMPARE(list.members()->count(), 2);
        // fullName joins the first and last names with a space.
        QCOMPARE(list.members()->get(1).value("fullName").toString(), QStringLiteral("Luis Pérez"));
        QCOMPARE(list.members()->get(1).value("role").toString(), QStringLiteral("member"));

        MemberForm form;
        // Set through the property system rather than a typed setter.
        form.setProperty("organizationId", QStringLiteral("o2"));
        QCOMPARE(form.role(), QStringLiteral("member"));
        // Five role options; the one at index 1 is labelled "Member".
        QCOMPARE(form.roleOptions().size(), 5);
        QCOMPARE(form.roleOptions().at(1).toMap().value("label").toString(), QStringLiteral("Member"));
        // Reloading on added wires the form to the list; the count check below depends on this
        // connection.
        connect(&form, &MemberForm::added, &list, &MemberList::reload);
        // Padded; the body must carry it trimmed.
        form.setUserId(QStringLiteral("  7d1c-uuid \n"));
        form.setRole(QStringLiteral("contributor"));
        // Baseline taken before submitting, so exactly one more read proves the reload.
        const int reads = count("GET", "/api/organizations/o2/members");
        QSignalSpy added(&form, &MemberForm::added);
        form.submit();
        QVERIFY(added.wait(10000));
        QCOMPARE(body(last("POST", "/api/organizations/o2/members")),
            QJsonObject({{"userId", "7d1c-uuid"}, {"role", "contributor"}}));
        // A successful add empties the user id and puts the role back to member.
        QVERIFY(form.userId().isEmpty());
        QCOMPARE(form.role(), QStringLiteral("member"));
        QTRY_COMPARE(count("GET", "/api/organizations/o2/members"), reads + 1);

        // A removal that fails is not shown; the list is read again all the same.
        QTRY_VERIFY(!list.loading());
        // The DELETE fails with 500, yet the list is read again and error stays empty: the failure
        // is not shown.
        list.remove(QStringLiteral("m2"));
        QTRY_COMPARE(count("GET", "/api/organizations/o2/members"), reads + 2);
        QTRY_VERIFY(!list.loading());
        QVERIFY(list.error().isEmpty());
        QCOMPARE(count("DELETE", "/api/organizations/o2/members/m2"), 1);
    }

    void memberFormFailure()
    {
        m_service.on("POST", "/api/organizations/o1/members", {FakeService::json(404, "{}")});
        MemberForm form;
        form.setProperty("organizationId", QStringLiteral("o1"));
        // Empty user id: only the field error is set and nothing is sent.
        form.submit();
        QCOMPARE(form.userIdError(), QStringLiteral("Completa este campo"));
        QCOMPARE(count("POST", "/api/organizations/o1/members"), 0);
        form.setUserId(QStringLiteral("nadie"));
        form.setRole(QStringLiteral("admin"));
        // This time it is sent; the 404 with an empty body gives the fallback message.
        form.submit();
        QTRY_VERIFY(!form.isSaving());
        QCOMPARE(form.error(), QStringLiteral("Error al agregar miembro"));
        // A failed add keeps both what was typed and the chosen role.
        QCOMPARE(form.userId(), QStringLiteral("nadie"));
        QCOMPARE(form.role(), QStringLiteral("admin"));
    }

    // ---- billing

    void subscriptionShown_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("current");
        QTest::addColumn<bool>("card");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("renewal");
        // No subscription: inicio is the current plan and no subscription card is shown.
        QTest::newRow("no subscription") << kNothing << "inicio" << false << ""
                                         << "";
        // Known plan and status codes are shown through their labels, joined by " · "; an
        // incomplete subscription still hides the card.
        QTest::newRow("incomplete") << envelope(
            QJsonObject {{"plan", "ministerio"}, {"status", "incomplete"}})
                                    << "ministerio" << false << "Ministerio · Incompleta"
                                    << "";
        // With a period end, the renewal line gives it as day/month/year, unpadded, in the zone
        // set in initTestCase.
        QTest::newRow("active, renews") << envelope(QJsonObject {
            {"plan", "seminario"}, {"status", "active"}, {"currentPeriodEnd", "2027-01-15T18:00:00.000Z"}})
                                        << "seminario" << true << "Seminario · Activa"
                                        << "Renueva el 15/1/2027";
        // Codes with no label are shown as stored, and the card is shown.
        QTest::newRow("unknown plan and status as stored")
            << envelope(QJsonObject {{"plan", "especial"}, {"status", "paused"}}) << "especial" << true
            << "especial · paused"
            << "";
        QTest::newRow("past due, no end")
            << envelope(QJsonObject {{"plan", "institucion"}, {"status", "past_due"}}) << "institucion"
            << true << "Institución · Pago vencido"
            << "";
    }
    void subscriptionShown()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, current);
        m_service.on("GET", "/api/organizations/o1/billing", {FakeService::json(200, answer)});
        BillingController billing;
        billing.setOrganizationId(QStringLiteral("o1"));
        // Invoked directly because the object is not created from QML; the loading wait comes
        // after it.
        billing.componentComplete();
        QTRY_VERIFY(!billing.loading());
        // The answer is kept in the shared cache under the key ("org-billing", id).
        QVERIFY(QueryCache::instance()->entry({"org-billing", "o1"}));
        QVERIFY(QueryCache::instance()->entry({"org-billing", "o1"})->hasData);
        QCOMPARE(billing.currentPlan(), current);
        QTEST(billing.showSubscription(), "card");
        QTEST(billing.subscriptionLine(), "line");
        QTEST(billing.renewalLine(), "renewal");
        QStringList marked;
        for (int i = 0; i < billing.plans()->count(); ++i) {
            if (billing.plans()->get(i).value("current").toBool())
                marked << billing.plans()->get(i).value("value").toString();
        }
        // Exactly the current plan's row is marked; especial has no row, so nothing is marked.
        QCOMPARE(marked, current == "especial" ? QStringList() : QStringList {current});
    }

    void checkout_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QStringList>("opened");
        QTest::addColumn<QString>("error");
        const QString address = QStringLiteral("http://127.0.0.1:8787/billing/checkout/tok-123");
        QTest::newRow("an address: the browser")
            << 200 << envelope(QJsonObject {{"url", address}}) << QStringList {address} << "";
        QTest::newRow("no address") << 200 << envelope(QJsonObject {}) << QStringList {}
                                    << "No se pudo iniciar el pago.";
        // The same message as a missing URL; this address never reaches the opener.
        QTest::newRow("an address the browser may not get")
            << 200 << envelope(QJsonObject {{"url", "javascript:alert(1)"}}) << QStringList {}
            << "No se pudo iniciar el pago.";
        // A failed request gets a longer message than a bad answer does.
        QTest::newRow("failure")
            << 503 << QByteArray(kFailure) << QStringList {}
            << "No se pudo iniciar el pago. Es posible que la facturación aún no esté configurada.";
    }
    void checkout()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        // No subscription, so the page loads before checkout.
        m_service.on("GET", "/api/organizations/o1/billing", {FakeService::json(200, kNothing)});
        m_service.on("POST", "/api/organizations/o1/billing/checkout", {FakeService::json(status, answer)});
        BillingController billing;
        billing.setOrganizationId(QStringLiteral("o1"));
        billing.componentComplete();
        QTRY_VERIFY(!billing.loading());
        billing.subscribe(QStringLiteral("ministerio"));
        // checkingOut is set synchronously in subscribe().
        QVERIFY(billing.checkingOut());
        QTRY_VERIFY(!billing.checkingOut());
        // Only the chosen plan is sent.
        QCOMPARE(body(last("POST", "/api/organizations/o1/billing/checkout")),
            QJsonObject({{"plan", "ministerio"}}));
        // Only a usable address reaches the opener; every other row leaves it empty.
        QTEST(m_opened, "opened");
        QTEST(billing.checkoutError(), "error");
        // A new attempt clears the error first.
        m_service.on(
            "POST", "/api/organizations/o1/billing/checkout", {FakeService::json(200, kNothing, 200)});
        billing.subscribe(QStringLiteral("seminario"));
        // The error is cleared synchronously when the new attempt starts, before any answer.
        QVERIFY(billing.checkoutError().isEmpty());
        QTRY_VERIFY(!billing.checkingOut());
    }
};

// Creates the application object and runs the private slots in declaration order.
QTEST_MAIN(TestChurchForms)
#include "tst_church_forms.moc"
