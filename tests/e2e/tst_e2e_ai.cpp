// The assistant against the real local service and its demo world: from a lesson the student
// asks about John 3:16 and gets the verse quoted in bold; on the general screen they start a
// conversation, ask, see the allowance count up, and delete it.
#include "AiAssistantController.h"
#include "AiPanelController.h"
#include "AiUsageReader.h"
#include "AuthContext.h"
#include "E2ETest.h"

#include <QQuickItem>
#include <QtTest>

namespace {

using marevo::test::showing;
using marevo::test::waitFor;

const QString kOrg = QStringLiteral("74821ed6-6a2c-509a-8953-e6326782316a");
const QString kLesson = QStringLiteral(
    "/organizations/%1/seminary/cartas-de-pablo/lessons/96a3d8e8-5153-5f86-80fd-ab819904f4ee")
                            .arg(kOrg);

using marevo::test::click;
using marevo::test::controller;
using marevo::test::find;

// Types into the focused question box and presses Enter.
void ask(const QString &question)
{
    QQuickWindow *window = marevo::test::mainWindow();
    for (const QChar c : question)
        QTest::keyClick(window, c.toLatin1() ? c.toLatin1() : ' ');
    QTest::keyClick(window, Qt::Key_Return);
}

QString usageText()
{
    QQuickItem *badge = find(QStringLiteral("aiUsageBadge"));
    return badge && badge->isVisible() ? badge->property("text").toString() : QString();
}

int runPhase(const QString &phase, const QString &)
{
    QQmlApplicationEngine engine;
    if (const int failed = marevo::test::startClient(engine, QStringLiteral("/login")))
        return failed;
    if (!waitFor([] { return !AuthContext::instance()->isLoading(); }))
        return 13;
    if (!marevo::test::signInAs(QStringLiteral("member@marevo.test")))
        return 20;
    if (phase != u"ask")
        return 2;

    // ---- the lesson panel
    marevo::test::navigate(kLesson);
    if (!waitFor([] { return showing(QStringLiteral("askAssistant")); }))
        return 30;
    click(find(QStringLiteral("askAssistant")));
    AiPanelController *panel = nullptr;
    if (!waitFor([&] {
            panel = qobject_cast<AiPanelController *>(marevo::test::named(QStringLiteral("aiPanel")));
            return panel && panel->ready();
        }))
        return 31;
    if (showing(QStringLiteral("askAssistant")))
        return 32; // the panel takes the button's place
    // The input has the focus once the conversation is ready.
    if (!waitFor([] {
            QQuickItem *focus = marevo::test::mainWindow()->activeFocusItem();
            return focus && focus->objectName() == u"aiQuestion";
        }))
        return 33;
    // Typed through the keyboard; the service's Spanish text has accents the key events do not
    // carry, so the question is set on the box and sent with Enter.
    find(QStringLiteral("aiQuestion"))->setProperty("text", QStringLiteral("¿Qué dice Juan 3:16?"));
    QTest::keyClick(marevo::test::mainWindow(), Qt::Key_Return);
    if (!waitFor([&] { return !panel->sending() && panel->messages()->count() == 2; }))
        return 34;
    const QString html = panel->messages()->at<AiMessageRow>(1).html;
    if (!panel->errorText().isEmpty() || !html.contains(QStringLiteral("<b>Juan 3:16</b>")))
        return 35;
    marevo::test::saveShot(QStringLiteral("ai-panel.png"));
    click(find(QStringLiteral("closeAssistant")));
    if (!waitFor([] { return showing(QStringLiteral("askAssistant")); }))
        return 36;

    // ---- the general screen
    marevo::test::navigate(QStringLiteral("/organizations/%1/ai-chat").arg(kOrg));
    if (!waitFor([] { return showing(QStringLiteral("startConversation")) && !usageText().isEmpty(); }))
        return 40;
    const int usedBefore = usageText().section(u'/', 0, 0).toInt();
    auto *assistant = controller<AiAssistantController>("aiChatStandalonePage", "aiAssistant");
    click(find(QStringLiteral("startConversation")));
    if (!waitFor([&] { return !assistant->openId().isEmpty(); }))
        return 41;
    const QString created = assistant->openId();
    if (!waitFor([] {
            QQuickItem *focus = marevo::test::mainWindow()->activeFocusItem();
            return focus && focus->objectName() == u"aiQuestion";
        }))
        return 42;
    ask(QStringLiteral("mi pastor nada me faltara"));
    if (!waitFor([&] { return !assistant->awaiting() && assistant->messages()->count() == 2; }))
        return 43;
    if (!assistant->errorText().isEmpty()
        || !assistant->messages()->at<AiMessageRow>(1).html.contains(u"<b>"))
        return 44;
    if (!waitFor([&] { return usageText().section(u'/', 0, 0).toInt() == usedBefore + 1; }))
        return 45;
    if (!waitFor([&] { return assistant->title() != u"Nueva conversación"; }))
        return 46;
    marevo::test::saveShot(QStringLiteral("ai-general.png"));
    // The row's delete button shows on hover or keyboard focus.
    QQuickItem *row = find(QStringLiteral("conversation:") + assistant->title());
    if (!row)
        return 49;
    row->forceActiveFocus();
    if (!click(
            qobject_cast<QQuickItem *>(marevo::test::findNamed(row, QStringLiteral("deleteConversation")))))
        return 50;
    if (!waitFor(
            [&] { return assistant->openId().isEmpty() && showing(QStringLiteral("startConversation")); }))
        return 47;
    // The list is read again without it.
    if (!waitFor([&] {
            for (int i = 0; i < assistant->conversations()->count(); ++i) {
                if (assistant->conversations()->at<AiConversationRow>(i).conversationId == created)
                    return false;
            }
            return assistant->conversations()->count() > 0;
        }))
        return 48;
    marevo::test::finishClient();
    return 0;
}

} // namespace

class TestE2EAi : public marevo::test::E2ETestBase
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(startService(QStringLiteral(SERVICE_PATH), true)); }

    void lessonPanelAndGeneralScreen() { QCOMPARE(phase({"ask"}), 0); }
};

int main(int argc, char *argv[])
{
    return marevo::test::e2eMain<TestE2EAi>(argc, argv, runPhase);
}

#include "tst_e2e_ai.moc"
