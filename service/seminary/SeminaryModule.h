#pragma once

#include "core/ServiceModule.h"

#include <memory>

class CourseEditorRoutes;
class Courses;
class LessonProgress;
class LessonUploads;
class LessonVideos;
class QuizAttempts;
class Quizzes;

// An organization's seminary under /api/organizations/{orgId}/courses: the course list (every
// course the caller may see, or those they are enrolled in or teach), a course with its modules
// and lessons, the caller's enrollment and enrolling, each student's progress in a lesson, a
// lesson's quizzes, a quiz with its questions, submitting it (graded at once) and its results, and
// the signed address of its uploaded video; the course editor's writes (CourseEditorRoutes) and
// lesson video uploads (LessonUploads); and the courses' covers and lesson videos, public by
// their random or signed address. The demo courses, enrollments, progress, quizzes with their
// questions and attempts, and video are its part of the demo world.
class SeminaryModule final : public ServiceModule
{
public:
    static const QString listingInvalid;
    static const QString courseNotFound;
    static const QString enrollmentClosed;
    static const QString lessonNotFound;
    static const QString quizFilterInvalid;
    static const QString videoUnavailable;
    static const QString quizNotFound;
    static const QString answersInvalid;
    static const QString answerQuestionInvalid;
    static const QString answerTextInvalid;
    static const QString answerTooLong;
    static const QString answerNotInQuiz;
    static const QString answerRepeated;
    // The longest answer kept, in UTF-16 code units.
    static constexpr int MaxAnswerLength = 2000;

    SeminaryModule();
    ~SeminaryModule() override;

    QString name() const override { return QStringLiteral("seminary"); }
    void install(ApiRouter &router, const ServiceContext &context) override;
    void seed(SeedContext &context) override;

private:
    ApiResponse list(ApiRequest &request);
    ApiResponse detail(ApiRequest &request);
    ApiResponse enrollment(ApiRequest &request);
    ApiResponse enroll(ApiRequest &request);
    ApiResponse thumbnail(ApiRequest &request);
    ApiResponse progress(ApiRequest &request);
    ApiResponse reportProgress(ApiRequest &request);
    ApiResponse quizzes(ApiRequest &request);
    ApiResponse quiz(ApiRequest &request);
    ApiResponse submitQuiz(ApiRequest &request);
    ApiResponse quizResults(ApiRequest &request);
    ApiResponse videoUrl(ApiRequest &request);
    ApiResponse media(ApiRequest &request);

    const ServiceContext *m_context = nullptr;
    std::unique_ptr<Courses> m_courses;
    std::unique_ptr<LessonProgress> m_progress;
    std::unique_ptr<Quizzes> m_quizzes;
    std::unique_ptr<QuizAttempts> m_attempts;
    std::unique_ptr<LessonVideos> m_videos;
    std::unique_ptr<LessonUploads> m_uploads;
    std::unique_ptr<CourseEditorRoutes> m_editor;
};
