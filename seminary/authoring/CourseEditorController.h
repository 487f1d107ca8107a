#pragma once

#include "Async.h"
#include "CourseForm.h"
#include "CourseOutline.h"

#include <QHash>
#include <QObject>
#include <QQmlParserStatus>
#include <QUrl>
#include <QUuid>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <qcorotask.h>

class ObjectStoreUpload;

// The course editor: a new course (no slug) or the course of the address's slug, its outline of
// modules and lessons, one save that writes it all one request at a time, and the two immediate
// actions on stored lessons (a video upload per row, any number at once, and one quiz generation).
// Everything is screen state; rows are found by their key, never by position, so a row removed
// while its upload or a save runs cannot hand its answer to a neighbour.
class CourseEditorController : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString organizationId READ organizationId WRITE setOrganizationId NOTIFY addressChanged)
    Q_PROPERTY(QString courseSlug READ courseSlug WRITE setCourseSlug NOTIFY addressChanged)
    Q_PROPERTY(bool editing READ editing NOTIFY addressChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY stateChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY stateChanged)
    Q_PROPERTY(QString courseId READ courseId NOTIFY formChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY formChanged)
    Q_PROPERTY(QString slug READ slug WRITE setSlug NOTIFY formChanged)
    Q_PROPERTY(bool slugLocked READ slugLocked NOTIFY formChanged)
    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY formChanged)
    Q_PROPERTY(QString status READ status WRITE setStatus NOTIFY formChanged)
    Q_PROPERTY(QVariantList statusOptions READ statusOptions CONSTANT)
    Q_PROPERTY(CourseOutline *outline READ outline CONSTANT)
    Q_PROPERTY(QString generatingLesson READ generatingLesson NOTIFY stateChanged)
    Q_PROPERTY(int pendingRemovals READ pendingRemovals NOTIFY formChanged)

public:
    explicit CourseEditorController(QObject *parent = nullptr);
    ~CourseEditorController() override;

    QString organizationId() const { return m_organizationId; }
    void setOrganizationId(const QString &id);
    QString courseSlug() const { return m_courseSlug; }
    void setCourseSlug(const QString &slug);
    bool editing() const { return !m_courseSlug.isEmpty(); }

    bool loading() const { return m_loading; }
    bool saving() const { return m_saving; }
    QString errorText() const { return m_error; }
    // Not while saving or loading, and never in edit mode without a loaded course: that save would
    // create an empty course.
    bool canSave() const;

    QString courseId() const { return m_course.id; }
    QString title() const { return m_course.title; }
    void setTitle(const QString &title);
    QString slug() const { return m_course.slug; }
    void setSlug(const QString &slug);
    // Once the course exists its slug is fixed: not rewritten from the title, not sent.
    bool slugLocked() const { return editing() || !m_course.id.isEmpty(); }
    QString description() const { return m_course.description; }
    void setDescription(const QString &description);
    QString status() const { return m_course.status; }
    void setStatus(const QString &status);
    static QVariantList statusOptions();
    CourseOutline *outline() const { return m_outline; }
    // The row key of the lesson whose quiz is being generated; empty when none.
    QString generatingLesson() const
    {
        return m_generating.isNull() ? QString() : m_generating.toString(QUuid::WithoutBraces);
    }
    int pendingRemovals() const { return int(m_course.removals.size()); }

    // The whole form as it would be saved.
    marevo::seminary::CourseDraft form() const;

    Q_INVOKABLE void addModule();
    Q_INVOKABLE void removeModule(const QString &moduleKey);
    Q_INVOKABLE void setModuleTitle(const QString &moduleKey, const QString &title);
    Q_INVOKABLE void setModuleDescription(const QString &moduleKey, const QString &description);
    Q_INVOKABLE void addLesson(const QString &moduleKey);
    Q_INVOKABLE void removeLesson(const QString &lessonKey);
    Q_INVOKABLE void setLessonTitle(const QString &lessonKey, const QString &title);
    Q_INVOKABLE void setLessonType(const QString &lessonKey, const QString &type);
    Q_INVOKABLE void setLessonContent(const QString &lessonKey, const QString &content);
    Q_INVOKABLE void setLessonVideoUrl(const QString &lessonKey, const QString &address);
    Q_INVOKABLE void chooseProvider(const QString &lessonKey, const QString &provider);

    // A drop uploads its first file when it is a video; true when it was taken.
    Q_INVOKABLE bool dropFiles(const QString &lessonKey, const QList<QUrl> &files);
    // A file picked in the chooser is uploaded as it is.
    Q_INVOKABLE void chooseFile(const QString &lessonKey, const QUrl &file);
    Q_INVOKABLE void generateQuiz(const QString &lessonKey);
    Q_INVOKABLE void save();

    Q_INVOKABLE QString quizLink(const QString &quizId) const;
    Q_INVOKABLE QString catalogueLink() const;

    void classBegin() override { }
    void componentComplete() override;

signals:
    void addressChanged();
    void stateChanged();
    void formChanged();
    // The save went through: the course screen's address.
    void saved(const QString &link);

private:
    struct Upload
    {
        ObjectStoreUpload *transfer = nullptr;
        std::shared_ptr<bool> cancelled;
    };

    void reload();
    QCoro::Task<> load();
    QCoro::Task<> lookUpQuizzes(marevo::LatestAnswer::Ticket ticket);
    QCoro::Task<> sendSave();
    QCoro::Task<> upload(QUuid lessonKey, QString filePath);
    QCoro::Task<> sendGenerate(QUuid lessonKey);
    void cancelUpload(const QUuid &lessonKey);
    void cancelUploadsOf(const LessonListModel *lessons);
    // Changes one lesson row found by key; nothing when the row is gone.
    void updateLesson(const QUuid &key, const std::function<void(LessonListModel::Row &)> &change);
    void updateModule(const QUuid &key, const std::function<void(marevo::seminary::ModuleDraft &)> &change);
    void setError(const QString &text);

    QString m_organizationId;
    QString m_courseSlug;
    bool m_complete = false;
    bool m_loading = false;
    bool m_saving = false;
    QString m_error;
    marevo::seminary::CourseDraft m_course; // without modules: the outline holds them
    CourseOutline *m_outline;
    QHash<QUuid, Upload> m_uploads;
    QUuid m_generating;
    marevo::LatestAnswer m_latest;
};
