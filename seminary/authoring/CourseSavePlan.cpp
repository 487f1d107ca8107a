/*
 * Turns a course draft into an ordered list of save steps, and then, one step at a time, into the
 * HTTP method, path and JSON body to send, writing each answer back into the draft. The
 * constructor records only positions. request reads ids from the form at the moment it is called,
 * and apply fills in the ids that later requests need. So request, send and apply must run step by
 * step, in the plan's order.
 */
#include "CourseSavePlan.h"

#include "SeminaryRules.h"

#include <QUrl>

namespace marevo::seminary {

namespace {

// Percent-encodes an id so it stays a single path segment; a slash inside an id, for example, is
// sent as %2F.
QString segment(const QString &id)
{
    return QString::fromUtf8(QUrl::toPercentEncoding(id));
}

} // namespace

// Steps hold positions, not ids, so a step still points at its row after earlier steps have given
// that row an id.
CourseSavePlan::CourseSavePlan(const CourseDraft &form)
{
    m_steps.append({SaveStep::Kind::Course});
    for (int m = 0; m < form.modules.size(); ++m) {
        m_steps.append({SaveStep::Kind::Module, m});
        for (int l = 0; l < form.modules[m].lessons.size(); ++l)
            m_steps.append({SaveStep::Kind::Lesson, m, l});
    }
    // Lessons go before modules, so no lesson removal finds its module already gone.
    for (const Removal &removal : form.removals)
        if (removal.kind == Removal::Kind::Lesson)
            m_steps.append({SaveStep::Kind::Removal, -1, -1, removal});
    for (const Removal &removal : form.removals)
        if (removal.kind == Removal::Kind::Module)
            m_steps.append({SaveStep::Kind::Removal, -1, -1, removal});
}

SaveRequest CourseSavePlan::request(
    const CourseDraft &form, const SaveStep &step, const QString &organizationId)
{
    // Built even for a course that has no id yet. Course creation uses coursesPath instead, and
    // every later step runs after apply has stored the new course id.
    const QString course = coursePath(organizationId, segment(form.id));
    switch (step.kind) {
    case SaveStep::Kind::Course:
        if (form.id.isEmpty())
            return {"POST", coursesPath(organizationId), courseBody(form, BodyKind::Create)};
        return {"PATCH", course, courseBody(form, BodyKind::Update)};
    case SaveStep::Kind::Module: {
        const ModuleDraft &module = form.modules.at(step.module);
        if (module.id.isEmpty())
            return {"POST", course + QStringLiteral("/modules"),
                moduleBody(module, step.module, BodyKind::Create)};
        return {"PATCH", course + QStringLiteral("/modules/") + segment(module.id),
            moduleBody(module, step.module, BodyKind::Update)};
    }
    case SaveStep::Kind::Lesson: {
        const ModuleDraft &module = form.modules.at(step.module);
        const LessonDraft &lesson = module.lessons.at(step.lesson);
        // A new lesson is created under its module's path, which needs the id the module's own
        // step wrote back. An existing lesson is patched by its own id at course level.
        if (lesson.id.isEmpty())
            return {"POST",
                course + QStringLiteral("/modules/") + segment(module.id) + QStringLiteral("/lessons"),
                lessonBody(lesson, step.lesson, BodyKind::Create)};
        return {"PATCH", course + QStringLiteral("/lessons/") + segment(lesson.id),
            lessonBody(lesson, step.lesson, BodyKind::Update)};
    }
    case SaveStep::Kind::Removal:
        if (step.removal.kind == Removal::Kind::Module)
            return {"DELETE", course + QStringLiteral("/modules/") + segment(step.removal.id), std::nullopt};
        return {"DELETE", course + QStringLiteral("/lessons/") + segment(step.removal.id), std::nullopt};
    }
    return {};
}

bool CourseSavePlan::apply(CourseDraft &form, const SaveStep &step, const QJsonValue &answer)
{
    QString *id = nullptr;
    switch (step.kind) {
    case SaveStep::Kind::Course:
        id = &form.id;
        break;
    case SaveStep::Kind::Module:
        id = &form.modules[step.module].id;
        break;
    case SaveStep::Kind::Lesson:
        id = &form.modules[step.module].lessons[step.lesson].id;
        break;
    case SaveStep::Kind::Removal:
        // Every equal entry leaves the pending removals, so a save that runs again does not delete
        // it twice.
        form.removals.removeAll(step.removal);
        return true;
    }
    // An id that is already present means the step was an update, whose answer is not read.
    if (!id->isEmpty())
        return true; // an update
    *id = answer.toObject().value(u"id").toString();
    return !id->isEmpty();
}

} // namespace marevo::seminary
