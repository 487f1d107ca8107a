#include "ChurchRecords.h"

#include "Organizations.h"

#include <QHash>

namespace marevo::church {

namespace {

struct FeatureText
{
    const char *key;
    const char *label;
    const char *description;
};

// The switches the screen offers; `pastoral` is set elsewhere and only carried along.
const FeatureText kFeatures[] = {
    {"seminary", "Seminario", "Cursos, modulos, lecciones y quizzes"},
    {"worship", "Multimedia", "Canciones, servicios, proyeccion y temas"},
    {"worshipMedia", "Biblioteca de medios", "Imagenes y videos de fondo para proyeccion"},
    {"chat", "Chat", "Mensajeria en tiempo real"},
    {"bible", "Biblia", "Herramientas biblicas, anotaciones y colecciones"},
    {"aiAssistant", "Asistente IA", "Chat con IA para apoyo academico"},
    {"people", "Personas", "Directorio de feligreses, hogares y equipos"},
    {"documents", "Documentos", "Biblioteca de recursos y documentos de la organizacion"},
};

const QString kPastoral = QStringLiteral("pastoral");

} // namespace

MemberRecord MemberRecord::fromMap(const QVariantMap &map)
{
    MemberRecord member;
    member.id = map.value(QStringLiteral("id")).toString();
    member.fullName = (map.value(QStringLiteral("firstName")).toString() + QLatin1Char(' ')
        + map.value(QStringLiteral("lastName")).toString())
                          .trimmed();
    member.email = map.value(QStringLiteral("email")).toString();
    member.role = map.value(QStringLiteral("role")).toString();
    return member;
}

QVariantMap organizationById(const QVariantList &organizations, const QString &id)
{
    if (id.isEmpty())
        return {};
    for (const QVariant &organization : organizations) {
        const QVariantMap map = organization.toMap();
        if (map.value(QStringLiteral("id")).toString() == id)
            return map;
    }
    return {};
}

QVariantMap featureMapOf(const QVariantMap &organization)
{
    const QVariant own = organization.value(QStringLiteral("enabledFeatures"));
    if (own.typeId() == QMetaType::QVariantMap)
        return own.toMap();
    return marevo::shell::defaultFeatures();
}

QList<FeatureRow> featureRows(const QVariantMap &features)
{
    QList<FeatureRow> rows;
    for (const FeatureText &text : kFeatures) {
        const QString key = QString::fromLatin1(text.key);
        rows.append({key, QString::fromUtf8(text.label), QString::fromUtf8(text.description),
            features.value(key, true).toBool()});
    }
    return rows;
}

QVariantMap featureMapToSave(const QVariantMap &features)
{
    QVariantMap sent;
    for (const FeatureRow &row : featureRows(features))
        sent.insert(row.key, row.enabled);
    if (features.contains(kPastoral))
        sent.insert(kPastoral, features.value(kPastoral));
    return sent;
}

QVariantList memberRoleOptions()
{
    QVariantList options;
    const QList<QPair<const char *, const char *>> roles = {{"viewer", "Viewer"}, {"member", "Member"},
        {"contributor", "Contributor"}, {"manager", "Manager"}, {"admin", "Admin"}};
    for (const auto &[value, label] : roles)
        options.append(QVariantMap {{QStringLiteral("value"), QString::fromLatin1(value)},
            {QStringLiteral("label"), QString::fromLatin1(label)}});
    return options;
}

QList<PlanRow> plans(const QString &currentPlan)
{
    QList<PlanRow> rows = {
        {QStringLiteral("inicio"), QStringLiteral("Inicio"), QStringLiteral("Gratis"), false,
            {QStringLiteral("Hasta 25 miembros"), QStringLiteral("Biblia y multimedia"),
                QStringLiteral("Chat"), QStringLiteral("3 cursos")}},
        {QStringLiteral("ministerio"), QStringLiteral("Ministerio"), QStringLiteral("$299/mes"), true,
            {QStringLiteral("Hasta 150 miembros"), QStringLiteral("Asistente IA"),
                QStringLiteral("Módulo pastoral"), QStringLiteral("20 cursos")}},
        {QStringLiteral("seminario"), QStringLiteral("Seminario"), QStringLiteral("$799/mes"), true,
            {QStringLiteral("Hasta 500 miembros"), QStringLiteral("Todo lo de Ministerio"),
                QStringLiteral("100 cursos"), QStringLiteral("Soporte prioritario")}},
        {QStringLiteral("institucion"), QStringLiteral("Institución"), QStringLiteral("$1,499/mes"), true,
            {QStringLiteral("Miembros ilimitados"), QStringLiteral("Cursos ilimitados"),
                QStringLiteral("Almacenamiento ilimitado")}},
    };
    for (PlanRow &row : rows)
        row.current = row.value == currentPlan;
    return rows;
}

QString planName(const QString &value)
{
    for (const PlanRow &row : plans(QString())) {
        if (row.value == value)
            return row.name;
    }
    return value;
}

QString subscriptionStatusLabel(const QString &status)
{
    static const QHash<QString, QString> labels = {{QStringLiteral("active"), QStringLiteral("Activa")},
        {QStringLiteral("trialing"), QStringLiteral("En prueba")},
        {QStringLiteral("past_due"), QStringLiteral("Pago vencido")},
        {QStringLiteral("canceled"), QStringLiteral("Cancelada")},
        {QStringLiteral("incomplete"), QStringLiteral("Incompleta")}};
    return labels.value(status, status);
}

} // namespace marevo::church
