#pragma once

#include "CourseForm.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

// One save of the course editor as an ordered list of steps: the course, then each module followed
// by its lessons, in form order, then the removed stored rows (lessons before modules). A step
// names its row by position; its request is built when its turn comes, from the form as the earlier
// steps left it, because a module created a moment ago lends its new id to its lessons' paths.
// Applying a successful step writes that id back (or drops the done removal), so a save that stops
// part-way is followed by one that updates what already exists instead of creating it twice.
namespace marevo::seminary {

struct SaveStep
{
    enum class Kind { Course, Module, Lesson, Removal };
    Kind kind;
    int module = -1; // position in the form
    int lesson = -1;
    Removal removal {}; // the stored row a removal step deletes
    bool operator==(const SaveStep &) const = default;
};

struct SaveRequest
{
    QByteArray method;
    QString path;
    std::optional<QJsonObject> body;
    bool operator==(const SaveRequest &) const = default;
};

class CourseSavePlan
{
public:
    explicit CourseSavePlan(const CourseDraft &form);

    const QList<SaveStep> &steps() const { return m_steps; }
    // The request of a step against the form as it stands now.
    static SaveRequest request(const CourseDraft &form, const SaveStep &step, const QString &organizationId);
    // What a successful step's answer changes in the form: the new id of a created record, or the
    // removal it carried out. False when a creation's answer names no id: the save cannot go on.
    static bool apply(CourseDraft &form, const SaveStep &step, const QJsonValue &answer);

private:
    QList<SaveStep> m_steps;
};

} // namespace marevo::seminary
